//! Builds the fixture crates under `fixtures/` and checks their diagnostics.

#[test]
fn fixture_groups() {
    if let Err(problems) = zorva_e2e::check_all() {
        panic!("\n{problems}");
    }
}
