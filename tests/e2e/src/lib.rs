//! End-to-end harness: builds fixture crates with cargo and checks the
//! diagnostics that rustc reports against the annotations of their cases.
//!
//! Each directory under `fixtures/` is a group: one crate built by one cargo
//! invocation, whose cases are the directory's `*.rs` files. Adding a case is
//! writing a file with its expected diagnostics as `//~` annotations (see
//! [`annotations`]); every diagnostic that a case does not annotate, error or
//! warning, fails the group. The directory's `group.conf` sets the group up,
//! one `key = value` per line (`#` starts a comment):
//!
//! - `features`: the stand-in runtime's features (blank-separated; none by default).
//! - `kind`: `lib` (the default: every case is a public module of one library,
//!   compiled by one rustc) or `bins` (every case is a binary of its own, so a
//!   case can hold or lack `fn main`).
//! - `command`: the cargo command: `build` (the default), `clippy` or `test`.
//! - `cargo-args`: further arguments to cargo, e.g. `--tests`.
//! - `lint-args`: arguments passed after `--`, e.g. `-W clippy::pedantic`.
//! - `run`: `true` to run every binary of a `bins` group after a clean build;
//!   each must exit successfully.
//!
//! The crates are written to `<target>/e2e/crates/<group>` and built in
//! `<target>/e2e/target`, apart from the workspace's own target directory.
//!
//! The run-pass tests share [`built_with`], the record they expect of a runtime.

pub mod annotations;
pub mod json;

use annotations::{Child, Diagnostic};
use std::collections::BTreeSet;
use std::env;
use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The calls that the stand-in runtime records for a runtime built with the
/// calls `head` before `enable_all`.
#[must_use]
pub fn built_with(head: &[&str]) -> Vec<String> {
    head.iter()
        .chain(&["enable_all", "build", "block_on"])
        .map(ToString::to_string)
        .collect()
}

/// The workspace root.
#[must_use]
pub fn workspace_root() -> PathBuf {
    let root = Path::new(env!("CARGO_MANIFEST_DIR")).join("../..");
    root.canonicalize().unwrap_or(root)
}

/// Where the harness writes and builds its crates.
#[must_use]
pub fn e2e_dir() -> PathBuf {
    match env::var_os("CARGO_TARGET_DIR") {
        Some(dir) => {
            let dir = PathBuf::from(dir);
            let dir = if dir.is_absolute() {
                dir
            } else {
                workspace_root().join(dir)
            };
            dir.join("e2e")
        }
        None => workspace_root().join("target").join("e2e"),
    }
}

fn cargo() -> PathBuf {
    env::var_os("CARGO").map_or_else(|| PathBuf::from("cargo"), PathBuf::from)
}

#[derive(Debug, Clone, Copy, PartialEq, Eq)]
enum Kind {
    Lib,
    Bins,
}

#[derive(Debug)]
struct Group {
    name: String,
    dir: PathBuf,
    features: Vec<String>,
    kind: Kind,
    command: String,
    cargo_args: Vec<String>,
    lint_args: Vec<String>,
    run: bool,
}

impl Group {
    fn load(dir: &Path) -> Result<Group, String> {
        let name = dir
            .file_name()
            .and_then(|n| n.to_str())
            .ok_or("bad group name")?
            .to_string();
        let conf_path = dir.join("group.conf");
        let conf =
            fs::read_to_string(&conf_path).map_err(|e| format!("{}: {e}", conf_path.display()))?;
        let mut group = Group {
            name,
            dir: dir.to_path_buf(),
            features: Vec::new(),
            kind: Kind::Lib,
            command: "build".to_string(),
            cargo_args: Vec::new(),
            lint_args: Vec::new(),
            run: false,
        };
        for (index, line) in conf.lines().enumerate() {
            let line = line.split('#').next().unwrap_or("").trim();
            if line.is_empty() {
                continue;
            }
            let fail = |why: &str| format!("{}:{}: {why}", conf_path.display(), index + 1);
            let (key, value) = line
                .split_once('=')
                .ok_or_else(|| fail("expected `key = value`"))?;
            let value = value.trim();
            let words = || {
                value
                    .split_whitespace()
                    .map(str::to_string)
                    .collect::<Vec<_>>()
            };
            match key.trim() {
                "features" => group.features = words(),
                "kind" => {
                    group.kind = match value {
                        "lib" => Kind::Lib,
                        "bins" => Kind::Bins,
                        _ => return Err(fail("kind is `lib` or `bins`")),
                    }
                }
                "command" => group.command = value.to_string(),
                "cargo-args" => group.cargo_args = words(),
                "lint-args" => group.lint_args = words(),
                "run" => group.run = value == "true",
                other => return Err(fail(&format!("unknown key `{other}`"))),
            }
        }
        Ok(group)
    }

    fn cases(&self) -> Result<Vec<Case>, String> {
        let mut paths: Vec<PathBuf> = fs::read_dir(&self.dir)
            .map_err(|e| format!("{}: {e}", self.dir.display()))?
            .filter_map(Result::ok)
            .map(|entry| entry.path())
            .filter(|path| path.extension().is_some_and(|ext| ext == "rs"))
            .collect();
        paths.sort();
        if paths.is_empty() {
            return Err(format!("group `{}` has no cases", self.name));
        }
        paths
            .iter()
            .map(|path| {
                let stem = path.file_stem().and_then(|s| s.to_str()).unwrap_or("case");
                let file = path.file_name().and_then(|n| n.to_str()).unwrap_or("?");
                Ok(Case {
                    path: path
                        .canonicalize()
                        .map_err(|e| format!("{}: {e}", path.display()))?,
                    ident: stem.replace('-', "_"),
                    name: format!("{}/{file}", self.name),
                })
            })
            .collect()
    }
}

/// One case file of a group.
struct Case {
    /// Its canonical path.
    path: PathBuf,
    /// Its module or binary name.
    ident: String,
    /// `group/file.rs`, as the diagnostics name it.
    name: String,
}

fn toml_str(path: &Path) -> String {
    format!("{:?}", path.display().to_string())
}

/// Writes `contents` unless the file already holds them, so that cargo's
/// fingerprints stay fresh between runs.
fn write_if_changed(path: &Path, contents: &str) -> Result<(), String> {
    if fs::read_to_string(path).ok().as_deref() == Some(contents) {
        return Ok(());
    }
    fs::write(path, contents).map_err(|e| format!("{}: {e}", path.display()))
}

fn write_crate(group: &Group, cases: &[Case], crate_dir: &Path) -> Result<(), String> {
    fs::create_dir_all(crate_dir).map_err(|e| format!("{}: {e}", crate_dir.display()))?;
    let zorva = workspace_root().join("tests").join("zorva");
    let features: Vec<String> = group.features.iter().map(|f| format!("{f:?}")).collect();
    let mut manifest = format!(
        "[package]\nname = \"e2e-{}\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\
         autobins = false\nautoexamples = false\nautotests = false\nautobenches = false\n\n\
         [workspace]\n\n[dependencies]\nzorva = {{ path = {}, features = [{}] }}\n",
        group.name,
        toml_str(&zorva),
        features.join(", ")
    );
    match group.kind {
        Kind::Lib => {
            let mut lib = String::from("//! Generated by the e2e harness: one module per case.\n");
            for case in cases {
                let _ = writeln!(
                    lib,
                    "#[path = {}]\npub mod {};",
                    toml_str(&case.path),
                    case.ident
                );
            }
            write_if_changed(&crate_dir.join("lib.rs"), &lib)?;
            manifest.push_str("\n[lib]\npath = \"lib.rs\"\n");
        }
        Kind::Bins => {
            for case in cases {
                let _ = write!(
                    manifest,
                    "\n[[bin]]\nname = {:?}\npath = {}\n",
                    case.ident,
                    toml_str(&case.path)
                );
            }
        }
    }
    write_if_changed(&crate_dir.join("Cargo.toml"), &manifest)
}

/// A diagnostic as rustc reported it, placed in a case file when its span (or
/// the macro call it comes from) lies in one.
struct Reported {
    diagnostic: Diagnostic,
    placed: bool,
    rendered: String,
}

fn is_summary(level: &str, message: &str) -> bool {
    level == "failure-note"
        || message.starts_with("aborting due to")
        || (message.ends_with(" emitted") && message.contains("warning"))
}

fn resolve(file_name: &str, crate_dir: &Path) -> PathBuf {
    let path = Path::new(file_name);
    let path = if path.is_absolute() {
        path.to_path_buf()
    } else {
        crate_dir.join(path)
    };
    path.canonicalize().unwrap_or(path)
}

fn report(message: &json::Value, cases: &[Case], crate_dir: &Path) -> Option<Reported> {
    let level = message.get("level").as_str().unwrap_or("").to_string();
    // A message that names a place in the workspace (an async block's type)
    // reads `$ROOT/...`, so that the annotations do not depend on the checkout.
    let text = message
        .get("message")
        .as_str()
        .unwrap_or("")
        .replace(&workspace_root().display().to_string(), "$ROOT");
    let rendered = message.get("rendered").as_str().unwrap_or("").to_string();
    let spans = message.get("spans").items();
    if spans.is_empty() && is_summary(&level, &text) {
        return None;
    }
    let children = message
        .get("children")
        .items()
        .iter()
        .filter_map(|child| {
            let level = child.get("level").as_str()?;
            let message = child.get("message").as_str()?;
            (level == "help" || level == "note").then(|| Child {
                level: level.to_string(),
                message: message.to_string(),
            })
        })
        .collect();
    let mut diagnostic = Diagnostic {
        file: String::new(),
        line: 0,
        column: 0,
        level,
        message: text,
        children: Some(children),
    };
    let primary = spans
        .iter()
        .find(|s| s.get("is_primary").as_bool() == Some(true))
        .or(spans.first());
    let mut placed = false;
    if let Some(primary) = primary {
        // The primary span, or the first span out through the macro calls it
        // comes from that lies in a case.
        let mut span = primary;
        diagnostic.file = loop {
            let path = resolve(span.get("file_name").as_str().unwrap_or(""), crate_dir);
            if let Some(case) = cases.iter().find(|case| case.path == path) {
                placed = true;
                break case.name.clone();
            }
            match span.get("expansion").get("span") {
                json::Value::Object(_) => span = span.get("expansion").get("span"),
                _ => {
                    span = primary;
                    break span.get("file_name").as_str().unwrap_or("?").to_string();
                }
            }
        };
        let number = |key| usize::try_from(span.get(key).as_u64().unwrap_or(0)).unwrap_or(0);
        diagnostic.line = number("line_start");
        diagnostic.column = number("column_start");
    }
    Some(Reported {
        diagnostic,
        placed,
        rendered,
    })
}

fn same_place(a: &Diagnostic, b: &Diagnostic) -> bool {
    a.file == b.file
        && a.line == b.line
        && a.column == b.column
        && a.level == b.level
        && a.message == b.message
}

/// The cargo invocation that builds the group's crate.
fn cargo_command(group: &Group, crate_dir: &Path) -> Command {
    let mut command = Command::new(cargo());
    command
        .arg(&group.command)
        .arg("--offline")
        .arg("--message-format=json")
        .arg("--manifest-path")
        .arg(crate_dir.join("Cargo.toml"))
        .arg("--target-dir")
        .arg(e2e_dir().join("target"));
    if group.kind == Kind::Bins {
        command.arg("--keep-going");
    }
    command.args(&group.cargo_args);
    if !group.lint_args.is_empty() {
        command.arg("--").args(&group.lint_args);
    }
    command
}

/// Builds one group and checks its diagnostics; `Err` describes every mismatch.
fn check_group(group: &Group) -> Result<usize, String> {
    let cases = group.cases()?;
    let crate_dir = e2e_dir().join("crates").join(&group.name);
    write_crate(group, &cases, &crate_dir)?;

    let mut expected = Vec::new();
    for case in &cases {
        let source =
            fs::read_to_string(&case.path).map_err(|e| format!("{}: {e}", case.path.display()))?;
        expected.extend(annotations::parse(&case.name, &source)?);
    }

    let output = cargo_command(group, &crate_dir)
        .output()
        .map_err(|e| format!("running cargo: {e}"))?;
    let stdout = String::from_utf8_lossy(&output.stdout);

    let mut reported = Vec::new();
    let mut executables = Vec::new();
    for line in stdout.lines().filter(|l| l.starts_with('{')) {
        let value = json::parse(line).map_err(|e| format!("cargo output `{line}`: {e}"))?;
        match value.get("reason").as_str() {
            Some("compiler-message") => {
                reported.extend(report(value.get("message"), &cases, &crate_dir))
            }
            Some("compiler-artifact") => {
                if let Some(exe) = value.get("executable").as_str() {
                    executables.push(PathBuf::from(exe));
                }
            }
            _ => {}
        }
    }

    let mut problems = compare(&expected, &reported);
    let has_errors = reported.iter().any(|r| r.diagnostic.level == "error");
    if !output.status.success() && !has_errors {
        let _ = writeln!(
            problems,
            "  cargo failed without a diagnostic:\n{}",
            indent(&String::from_utf8_lossy(&output.stderr))
        );
    }
    if group.run && output.status.success() && problems.is_empty() {
        run_all(executables, &mut problems)?;
    }
    if problems.is_empty() {
        Ok(cases.len())
    } else {
        Err(format!("group `{}`:\n{problems}", group.name))
    }
}

/// The mismatches between the expected and the reported diagnostics.
fn compare(expected: &[Diagnostic], reported: &[Reported]) -> String {
    let mut problems = String::new();
    let mut used = vec![false; expected.len()];
    for got in reported {
        let found = expected
            .iter()
            .enumerate()
            .find(|(i, want)| !used[*i] && same_place(want, &got.diagnostic));
        match found {
            Some((i, want)) => {
                used[i] = true;
                if let Some(children) = &want.children {
                    if Some(children) != got.diagnostic.children.as_ref() {
                        let _ = writeln!(
                            problems,
                            "  children differ:\n    want {want}\n    got  {}",
                            got.diagnostic
                        );
                    }
                }
            }
            None => {
                let place = if got.placed {
                    ""
                } else {
                    " (outside the cases)"
                };
                let _ = writeln!(
                    problems,
                    "  unexpected{place}: {}\n{}",
                    got.diagnostic,
                    indent(&got.rendered)
                );
            }
        }
    }
    for (want, used) in expected.iter().zip(&used) {
        if !used {
            let _ = writeln!(problems, "  missing: {want}");
        }
    }
    problems
}

/// Runs every executable once; each that fails adds its output to `problems`.
fn run_all(executables: Vec<PathBuf>, problems: &mut String) -> Result<(), String> {
    let unique: BTreeSet<PathBuf> = executables.into_iter().collect();
    for exe in unique {
        let run = Command::new(&exe)
            .output()
            .map_err(|e| format!("running {}: {e}", exe.display()))?;
        if !run.status.success() {
            let _ = writeln!(
                problems,
                "  {} failed ({}):\n{}{}",
                exe.display(),
                run.status,
                indent(&String::from_utf8_lossy(&run.stdout)),
                indent(&String::from_utf8_lossy(&run.stderr))
            );
        }
    }
    Ok(())
}

fn indent(text: &str) -> String {
    text.lines().map(|line| format!("      {line}\n")).collect()
}

/// Checks every group under `fixtures/` (only those named in `E2E_GROUP`,
/// comma-separated, when it is set), one after the other.
///
/// # Errors
///
/// The mismatches of every failing group.
pub fn check_all() -> Result<(), String> {
    let fixtures = Path::new(env!("CARGO_MANIFEST_DIR")).join("fixtures");
    let only: Option<Vec<String>> = env::var("E2E_GROUP")
        .ok()
        .map(|v| v.split(',').map(str::to_string).collect());
    let mut dirs: Vec<PathBuf> = fs::read_dir(&fixtures)
        .map_err(|e| format!("{}: {e}", fixtures.display()))?
        .filter_map(Result::ok)
        .map(|entry| entry.path())
        .filter(|path| path.join("group.conf").is_file())
        .collect();
    dirs.sort();
    let mut failures = String::new();
    for dir in dirs {
        let group = Group::load(&dir)?;
        if only
            .as_ref()
            .is_some_and(|names| !names.contains(&group.name))
        {
            continue;
        }
        match check_group(&group) {
            Ok(count) => eprintln!("e2e group {}: {count} cases ok", group.name),
            Err(problems) => failures.push_str(&problems),
        }
    }
    if failures.is_empty() {
        Ok(())
    } else {
        Err(failures)
    }
}
