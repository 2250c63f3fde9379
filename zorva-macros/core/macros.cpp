/*
 * Maps a macro id to the code that expands it and returns the tokens that replace the macro use.
 * The entry macros get both streams and the host, the select helpers only the input. The two
 * failing ids drop their streams and return a fixed message as a compile error, so they still
 * yield tokens instead of throwing.
 */
#include "macros.h"

#include <stdexcept>

#include "compile_error.h"
#include "entry/entry.h"
#include "select/select.h"

namespace zm {

namespace {

TokenStream fail(const char* message) {
  return CompileError::at(Span::call_site(), message).to_compile_error();
}

}  // namespace

TokenStream expand(MacroId id, TokenStream args, TokenStream input, const Host& host) {
  switch (id) {
    case MacroId::Main: return entry::main(std::move(args), std::move(input), true, host);
    case MacroId::MainRt: return entry::main(std::move(args), std::move(input), false, host);
    case MacroId::Test: return entry::test(std::move(args), std::move(input), true, host);
    case MacroId::TestRt: return entry::test(std::move(args), std::move(input), false, host);
    case MacroId::MainFail: return fail("The #[zorva::main] macro requires rt or rt-multi-thread.");
    case MacroId::TestFail: return fail("The #[zorva::test] macro requires rt or rt-multi-thread.");
    case MacroId::SelectPrivDeclareOutputEnum: return select::declare_output_enum(input);
    case MacroId::SelectPrivCleanPattern: return select::clean_pattern_macro(std::move(input));
  }
  // Each enumerator returns above, so this is reached only by a number cast to MacroId from
  // outside the enum's range.
  throw std::invalid_argument("unknown macro");
}

}  // namespace zm
