//! The expected diagnostics written in a case file.
//!
//! ```text
//! let x: u8 = "a"; //~ ERROR 13: mismatched types
//! //~^ ERROR 5: ...            a diagnostic one line up (one `^` per line)
//! //~| HELP message: ...       a child of the diagnostic annotated just before
//! ```
//!
//! `ERROR` and `WARNING` annotate a top-level diagnostic with the column of
//! its primary span (1-based, as rustc prints it) and its exact message.
//! `HELP` and `NOTE` annotate its children, in order; when a diagnostic has
//! any child annotation, its help and note children must be exactly those.

use std::fmt;

#[derive(Debug, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Child {
    pub level: String,
    pub message: String,
}

#[derive(Debug, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Diagnostic {
    pub file: String,
    pub line: usize,
    pub column: usize,
    pub level: String,
    pub message: String,
    /// `None`: the children are not checked.
    pub children: Option<Vec<Child>>,
}

impl fmt::Display for Diagnostic {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "{}:{}:{}: {}: {}",
            self.file, self.line, self.column, self.level, self.message
        )?;
        for child in self.children.iter().flatten() {
            write!(f, "\n    = {}: {}", child.level, child.message)?;
        }
        Ok(())
    }
}

/// The annotations of one case file, named `file` in the diagnostics.
///
/// # Errors
///
/// A malformed annotation, with its line.
pub fn parse(file: &str, source: &str) -> Result<Vec<Diagnostic>, String> {
    let mut expected: Vec<Diagnostic> = Vec::new();
    for (index, line) in source.lines().enumerate() {
        let number = index + 1;
        let Some(at) = line.find("//~") else { continue };
        let fail = |why: &str| format!("{file}:{number}: {why} in annotation `{}`", &line[at..]);
        let mut rest = &line[at + 3..];
        let mut target = number;
        let mut attach = false;
        if let Some(after) = rest.strip_prefix('|') {
            attach = true;
            rest = after;
        } else {
            while let Some(after) = rest.strip_prefix('^') {
                target = target
                    .checked_sub(1)
                    .filter(|&t| t > 0)
                    .ok_or_else(|| fail("`^` above line 1"))?;
                rest = after;
            }
        }
        let rest = rest.trim_start();
        let (level, text) = rest.split_once(char::is_whitespace).unwrap_or((rest, ""));
        let text = text.trim();
        match level {
            "ERROR" | "WARNING" => {
                if attach {
                    return Err(fail("`|` goes with HELP or NOTE"));
                }
                let (column, message) = text
                    .split_once(':')
                    .ok_or_else(|| fail("expected `COLUMN: message`"))?;
                let column = column.trim().parse().map_err(|_| fail("bad column"))?;
                expected.push(Diagnostic {
                    file: file.to_string(),
                    line: target,
                    column,
                    level: level.to_lowercase(),
                    message: message.trim().to_string(),
                    children: None,
                });
            }
            "HELP" | "NOTE" => {
                let parent = expected
                    .last_mut()
                    .ok_or_else(|| fail("a child before any ERROR or WARNING"))?;
                parent.children.get_or_insert_with(Vec::new).push(Child {
                    level: level.to_lowercase(),
                    message: text.to_string(),
                });
            }
            _ => return Err(fail("expected ERROR, WARNING, HELP or NOTE")),
        }
    }
    Ok(expected)
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn reads_levels_columns_carets_and_children() {
        let source = "a //~ ERROR 3: first: with colon\n\
                      //~^ WARNING 1: up one\n\
                      //~| HELP message: hi\n\
                      //~| NOTE second: child\n";
        let got = parse("f.rs", source).unwrap();
        assert_eq!(got.len(), 2);
        assert_eq!(
            (got[0].line, got[0].column, got[0].message.as_str()),
            (1, 3, "first: with colon")
        );
        assert_eq!(got[0].children, None);
        assert_eq!((got[1].line, got[1].level.as_str()), (1, "warning"));
        let children = got[1].children.as_ref().unwrap();
        assert_eq!(children.len(), 2);
        assert_eq!(
            children[0],
            Child {
                level: "help".into(),
                message: "message: hi".into()
            }
        );
        assert!(parse("f.rs", "//~^ ERROR 1: x").is_err());
        assert!(parse("f.rs", "x //~ ERROR x: y").is_err());
        assert!(parse("f.rs", "x //~ HELP y").is_err());
        assert!(parse("f.rs", "x //~ BOGUS 1: y").is_err());
    }
}
