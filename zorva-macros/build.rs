//! Compiles the C++ core into a static library and links it.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};
use std::thread;

const LIBRARY: &str = "zorva_macros_core";
/// The most translation units the core is compiled as.
const MAX_UNITS: usize = 4;

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let core = manifest_dir.join("core");

    for var in ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    // The whole folder, so that a new source is seen too.
    println!("cargo:rerun-if-changed={}", core.display());
    let sources = core_sources(&core_files(&core));

    let compiler = find_compiler();
    let flags = compile_flags();
    let units = unity_units(&sources, &out_dir);
    let objects = compile_all(&compiler, &flags, &units);
    archive(&objects, &out_dir);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
    if let Some(stdlib) = cxx_stdlib() {
        println!("cargo:rustc-link-lib={stdlib}");
    }
}

/// The core's translation units: the `.cpp` files among `files`.
fn core_sources(files: &[PathBuf]) -> Vec<PathBuf> {
    files
        .iter()
        .filter(|path| path.extension().is_some_and(|ext| ext == "cpp"))
        .cloned()
        .collect()
}

/// Sources and headers of the core; its tests and fuzz targets are not part of the crate.
fn core_files(core: &Path) -> Vec<PathBuf> {
    let mut files = Vec::new();
    for dir in [
        core.to_path_buf(),
        core.join("syntax"),
        core.join("entry"),
        core.join("select"),
    ] {
        let entries =
            fs::read_dir(&dir).unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()));
        for entry in entries {
            let path = entry.expect("directory entry").path();
            if path
                .extension()
                .is_some_and(|ext| ext == "cpp" || ext == "h")
            {
                files.push(path);
            }
        }
    }
    files.sort();
    files
}

fn find_compiler() -> OsString {
    if let Some(cxx) = env::var_os("CXX") {
        return cxx;
    }
    for candidate in ["clang++", "c++", "g++"] {
        let found = Command::new(candidate)
            .arg("--version")
            .stdout(Stdio::null())
            .stderr(Stdio::null())
            .status()
            .is_ok_and(|status| status.success());
        if found {
            return candidate.into();
        }
    }
    panic!(
        "zorva-macros needs a C++17 compiler to build its core: none of clang++, c++ or g++ was \
         found. Install one, or name it in the CXX environment variable."
    );
}

fn compile_flags() -> Vec<String> {
    let mut flags = vec![
        "-std=c++17".to_string(),
        "-fPIC".to_string(),
        "-c".to_string(),
    ];
    let opt = env::var("OPT_LEVEL").unwrap_or_else(|_| "0".to_string());
    flags.push(format!("-O{opt}"));
    if env::var("DEBUG").is_ok_and(|debug| debug != "false" && debug != "0") {
        flags.push("-g".to_string());
    }
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(str::to_string));
    }
    flags
}

fn jobs() -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .or_else(|| thread::available_parallelism().ok().map(|n| n.get()))
        .unwrap_or(1)
        .max(1)
}

/// Groups the sources into a few translation units that each include several
/// of them, so that the standard headers are parsed once per unit rather than
/// once per source. Sources are dealt largest first to the lightest unit.
fn unity_units(sources: &[PathBuf], out_dir: &Path) -> Vec<PathBuf> {
    let count = jobs().min(MAX_UNITS).min(sources.len()).max(1);
    let mut by_size: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|source| (fs::metadata(source).map_or(0, |m| m.len()), source))
        .collect();
    by_size.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut units: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); count];
    for (size, source) in by_size {
        let unit = units
            .iter_mut()
            .min_by_key(|unit| unit.0)
            .expect("at least one unit");
        unit.0 += size;
        unit.1.push(source);
    }
    units
        .into_iter()
        .enumerate()
        .map(|(index, (_, mut members))| {
            members.sort();
            let text: String = members
                .iter()
                .map(|source| format!("#include \"{}\"\n", include_path(source)))
                .collect();
            let unit = out_dir.join(format!("core_unit_{index}.cpp"));
            write_if_changed(&unit, &text);
            unit
        })
        .collect()
}

fn include_path(source: &Path) -> String {
    source
        .display()
        .to_string()
        .replace('\\', "/")
        .replace('"', "\\\"")
}

/// Leaves an unchanged unit alone, so that its timestamp stays as it was.
fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).is_ok_and(|old| old == text) {
        return;
    }
    fs::write(path, text).unwrap_or_else(|e| panic!("writing {}: {e}", path.display()));
}

/// Compiles every unit, all at once: there are at most `jobs()` of them.
fn compile_all(compiler: &OsString, flags: &[String], units: &[PathBuf]) -> Vec<PathBuf> {
    let running: Vec<(Child, &PathBuf)> = units
        .iter()
        .map(|unit| {
            let child = Command::new(compiler)
                .args(flags)
                .arg(unit)
                .arg("-o")
                .arg(unit.with_extension("o"))
                .spawn()
                .unwrap_or_else(|e| panic!("starting the C++ compiler {compiler:?}: {e}"));
            (child, unit)
        })
        .collect();
    for (child, unit) in running {
        wait_for(child, unit, compiler);
    }
    units.iter().map(|unit| unit.with_extension("o")).collect()
}

fn wait_for(mut child: Child, source: &Path, compiler: &OsString) {
    let status = child.wait().expect("waiting for the C++ compiler");
    if !status.success() {
        panic!("{compiler:?} failed on {} ({status})", source.display());
    }
}

fn archive(objects: &[PathBuf], out_dir: &Path) {
    let library = out_dir.join(format!("lib{LIBRARY}.a"));
    let _ = fs::remove_file(&library);
    let ar = env::var_os("AR").unwrap_or_else(|| "ar".into());
    let status = Command::new(&ar)
        .arg("crs")
        .arg(&library)
        .args(objects)
        .status()
        .unwrap_or_else(|e| panic!("starting the archiver {ar:?}: {e}"));
    assert!(
        status.success(),
        "{ar:?} failed to archive the core ({status})"
    );
}

/// The C++ standard library to link, as `CXXSTDLIB` names it or as the target uses by default.
fn cxx_stdlib() -> Option<String> {
    if let Ok(stdlib) = env::var("CXXSTDLIB") {
        return (!stdlib.is_empty()).then_some(stdlib);
    }
    let target = env::var("TARGET").unwrap_or_default();
    if target.contains("apple") || target.contains("freebsd") || target.contains("openbsd") {
        Some("c++".to_string())
    } else if target.contains("msvc") {
        None
    } else {
        Some("stdc++".to_string())
    }
}
