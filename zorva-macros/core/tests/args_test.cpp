/*
 * Checks attribute arguments in two stages: parsing tokens into Meta items, then building a
 * configuration or an error from those items. The cases are tables of source text, which
 * lex_for_test turns into tokens. Parsed items are flattened into one string for comparison, while
 * refusals are checked by message and by the first and last span of the error, looked up by token
 * text in the same token stream. For the second stage, run chains both steps and adds a made-up
 * function item with fixed spans of its own.
 */
#include "entry/args.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entry_test_support.h"
#include "lexer.h"
#include "syntax/parse_input.h"

namespace zm::entry {
namespace {

const TestHost kHost;

// Walks the tokens depth first in written order and counts `nth` down at each match. `nth` is
// passed by reference, so matches inside groups count along with those outside: for `(open/2` in
// `a (x) (y)` the first group brings it from 2 to 1, the second to 0, and that group's opening
// span is the answer. `out` is written just before true is returned and left alone otherwise.
bool find_span(const TokenStream& tokens, std::string_view text, int& nth, Span& out) {
  for (const TokenTree& tree : tokens) {
    std::string own;
    if (tree.is_punct()) {
      own = std::string(1, tree.punct_char());
    } else if (tree.is_group()) {
      // Whatever is neither a parenthesis nor a bracket goes by `{`, an invisible group included.
      own = tree.delimiter() == Delimiter::Parenthesis ? "("
            : tree.delimiter() == Delimiter::Bracket   ? "["
                                                       : "{";
    } else {
      own = tree.text();
    }
    // The text is compared before the countdown, so tokens that don't match leave `nth` as it is.
    if (tree.is_group() && text == own + "open" && --nth == 0) {
      out = tree.span_open();
      return true;
    }
    if (text == own && --nth == 0) {
      out = tree.span();
      return true;
    }
    // A group's own delimiter is tested before its contents, which keeps the count in reading
    // order.
    if (tree.is_group() && find_span(tree.stream(), text, nth, out)) return true;
  }
  return false;
}

// The span of a token named by its text: "x" the first `x`, "x/2" the second,
// "(" a group's whole span, "(open" its opening delimiter, "" the call site.
Span span_of(const TokenStream& tokens, std::string_view ref) {
  // Errors raised at the end of the input have no token to point at, and the tables give them an
  // empty reference.
  if (ref.empty()) return Span::call_site();
  int nth = 1;
  size_t slash = ref.rfind('/');
  // A slash counts as a separator when there is text on both sides of it. `,/2` gives `,` and 2,
  // while a lone `/` is looked up as a token.
  if (slash != std::string_view::npos && slash + 1 < ref.size() && slash > 0) {
    // The copy gives atoi the terminating zero that a string_view lacks. A suffix that isn't a
    // number yields 0, which the countdown steps past, so the lookup fails and is reported.
    nth = std::atoi(std::string(ref.substr(slash + 1)).c_str());
    ref = ref.substr(0, slash);
  }
  Span span;
  // The failure is recorded without leaving the test, and the default span goes back to the
  // caller.
  if (!find_span(tokens, ref, nth, span)) ADD_FAILURE() << "no token " << ref;
  return span;
}

// Returns true with `items` filled, or false with the reason in `error`; the tests rely on the
// result and don't catch anything.
bool parse_args(const TokenStream& tokens, std::vector<syn::Meta>& items, CompileError& error) {
  return syn::parse_tokens(tokens, parse_meta_list, items, error);
}

// Gives one line for a whole list, so that a table row can hold it as text: `a, b::c` becomes
// `path a | path b :: c`, and an empty list becomes an empty string.
std::string describe(const std::vector<syn::Meta>& items) {
  std::string out;
  for (const syn::Meta& item : items) {
    if (!out.empty()) out += " | ";
    switch (item.kind) {
      case syn::MetaKind::Path: out += "path " + to_debug_string(item.path.tokens); break;
      case syn::MetaKind::List: {
        TokenStream group;
        // The group is put into a stream of its own because a stream is what gets printed.
        group.push(*item.group);
        out += "list " + to_debug_string(item.path.tokens) + " " + to_debug_string(group);
        break;
      }
      case syn::MetaKind::NameValue:
        out +=
            "nv " + to_debug_string(item.path.tokens) + " = " + to_debug_string(item.value.tokens);
        // The literal's text is printed next to the value's tokens, as the two can differ: `-1` is
        // the two tokens `- 1` but the single literal `-1`.
        out += item.value.is_lit ? " lit " + item.value.lit.text : " expr";
        break;
    }
  }
  return out;
}

TEST(ArgsTest, MetaListGrammar) {
  struct Case {
    const char* args;
    const char* items;
  };
  // The rows pin down what counts as a path, a list and a literal. `unsafe` is accepted as a name
  // although it is a keyword, and `r#fn` passes where plain `fn` is refused. What stands inside a
  // list's delimiters isn't parsed, so `d::e(= , =)` is fine. A literal in parentheses, `(1)`, is
  // an expression, while a suffix as in `"s"x` leaves the value a literal.
  const Case cases[] = {
      {"", ""},
      {"flavor = \"current_thread\"", "nv flavor = \"current_thread\" lit \"current_thread\""},
      {"flavor = \"current_thread\",", "nv flavor = \"current_thread\" lit \"current_thread\""},
      {"a, b::c, ::d, crate::self::super::Self",
       "path a | path b :: c | path :: d | path crate :: self :: super :: Self"},
      {"r#type, r#fn = 1", "path r#type | nv r#fn = 1 lit 1"},
      {"unsafe", "path unsafe"},
      {"unsafe(x), unsafe = 1", "list unsafe ( x ) | nv unsafe = 1 lit 1"},
      {"a(1), b[2], c{3}, d::e(= , =)",
       "list a ( 1 ) | list b [ 2 ] | list c { 3 } | list d :: e ( = , = )"},
      // One literal up to the end is a literal, a negative number included.
      {"worker_threads = -1", "nv worker_threads = - 1 lit -1"},
      {"a = -1.5", "nv a = - 1.5 lit -1.5"},
      {"worker_threads = -1,", "nv worker_threads = - 1 expr"},
      {"worker_threads = -1, flavor = \"multi_thread\"",
       "nv worker_threads = - 1 expr | nv flavor = \"multi_thread\" lit \"multi_thread\""},
      // Before a comma a value is an expression, a literal when it is one alone.
      {"a = 1, b = true, c = 'x', d = \"s\"x",
       "nv a = 1 lit 1 | nv b = true lit true | nv c = 'x' lit 'x' | nv d = \"s\"x lit \"s\"x"},
      {"a = true", "nv a = true lit true"},
      {"a = 2 + 2", "nv a = 2 + 2 expr"},
      {"a = bar", "nv a = bar expr"},
      {"a = f(1, 2), b = 3", "nv a = f ( 1 , 2 ) expr | nv b = 3 lit 3"},
      {"a = (1)", "nv a = ( 1 ) expr"},
      {"a = -x", "nv a = - x expr"},
      {"a = b'x', c = 1e3", "nv a = b'x' lit b'x' | nv c = 1e3 lit 1e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TokenStream tokens = lex_for_test(c.args);
    std::vector<syn::Meta> items;
    CompileError error;
    // ASSERT ends the whole test at the first row that doesn't parse, whereas a wrong description
    // below lets the other rows run.
    ASSERT_TRUE(parse_args(tokens, items, error)) << error.message;
    EXPECT_EQ(describe(items), c.items);
  }
}

TEST(ArgsTest, MetaListRefusals) {
  struct Case {
    const char* args;
    const char* message;
    // One reference is enough, because these errors start and end at the same token.
    const char* at;  // a token reference, see span_of
  };
  // A path that opens with `::` wants an identifier next, while a `::` inside a path wants a
  // segment, so `:: = 1` and `a:: = 1` fail with different words at the same `=`. `unsafe` is a
  // whole path by itself, so in `unsafe::a` the first colon stands where a comma is expected. A
  // doubled comma is reported at the second one, `,/2`, since a single trailing comma is legal.
  // For a group the error points at its opening delimiter and not at the whole group.
  const Case cases[] = {
      {", flavor = \"current_thread\"", "expected identifier", ","},
      {"flavor = \"current_thread\",, start_paused = true", "expected identifier", ",/2"},
      {"a = 1,,", "expected identifier", ",/2"},
      {"\"x\"", "expected identifier", "\"x\""},
      {"1 = 2", "expected identifier", "1"},
      {"-x", "expected identifier", "-"},
      {"(a)", "expected identifier", "(open"},
      {"fn = 1", "expected identifier, found keyword `fn`", "fn"},
      {"async", "expected identifier, found keyword `async`", "async"},
      {"try = 1", "expected identifier, found keyword `try`", "try"},
      {"_ = 1", "expected identifier, found keyword `_`", "_"},
      {"a, match", "expected identifier, found keyword `match`", "match"},
      {":: = 1", "expected identifier", "="},
      {"::fn", "expected identifier, found keyword `fn`", "fn"},
      {"::unsafe", "expected identifier, found keyword `unsafe`", "unsafe"},
      {"::", "unexpected end of input, expected identifier", ""},
      {"a:: = 1", "expected path segment after `::`", "="},
      {"a::fn", "expected path segment after `::`", "fn"},
      {"a::_", "expected path segment after `::`", "_"},
      {"a::", "unexpected end of input, expected path segment after `::`", ""},
      {"::a::b::", "unexpected end of input, expected path segment after `::`", ""},
      {"flavor \"multi_thread\"", "expected `,`", "\"multi_thread\""},
      {"a b", "expected `,`", "b"},
      {"a = 1 b", "expected `,`", "b"},
      {"a (x) (y)", "expected `,`", "(open/2"},
      {"a = 1; b = 2", "expected `,`", ";"},
      {"unsafe::a", "expected `,`", ":"},
      {"a: b", "expected `,`", ":"},
      {"flavor = #[x] 1", "unexpected attribute inside of attribute", "#"},
      {"flavor = #[x]", "unexpected attribute inside of attribute", "#"},
      {"flavor =", "unexpected end of input, expected an expression", ""},
      {"flavor = , b", "expected an expression", ","},
      {"a = -", "unexpected end of input, expected an expression", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TokenStream tokens = lex_for_test(c.args);
    std::vector<syn::Meta> items;
    CompileError error;
    ASSERT_FALSE(parse_args(tokens, items, error));
    EXPECT_EQ(error.message, c.message);
    // Looked up in the stream that was parsed, since the spans compared here come from that one
    // run of the lexer.
    Span at = span_of(tokens, c.at);
    EXPECT_EQ(error.first, at);
    EXPECT_EQ(error.last, at);
  }
}

// A value that stands in an invisible group is read through it.
TEST(ArgsTest, LiteralInsideInvisibleGroup) {
  // Built by hand because an invisible group has no spelling in source text. Each token gets a
  // span of its own, so the result shows which of them it came from.
  TokenStream inner;
  inner.push(TokenTree::literal("\"current_thread\"", Span{4}));
  TokenStream tokens;
  tokens.push(TokenTree::ident("flavor", Span{1}));
  tokens.push(TokenTree::punct('=', Spacing::Alone, Span{2}));
  tokens.push(TokenTree::group(Delimiter::None, std::move(inner), Span{3}));
  std::vector<syn::Meta> items;
  CompileError error;
  ASSERT_TRUE(parse_args(tokens, items, error)) << error.message;
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items[0].value.is_lit);
  EXPECT_EQ(items[0].value.lit.text, "\"current_thread\"");
  // The literal keeps its own span, 4, and not the 3 of the group around it, so a later message
  // about the value points at the literal.
  EXPECT_EQ(items[0].value.lit.span, Span{4});
}

// Far above the small numbers that lexed arguments get, so an error at the function can't be taken
// for one in the argument list.
constexpr Span kFnSpan{900};

// Fills in what the tests here depend on: whether `async` is there, and the `fn` token whose span
// the error about a lacking `async` reports.
ItemFn item_fn(bool async) {
  ItemFn item;
  if (async) item.signature.asyncness = TokenTree::ident("async", Span{899});
  item.signature.fn_token = TokenTree::ident("fn", kFnSpan);
  item.signature.ident = TokenTree::ident("f", Span{901});
  return item;
}

bool run(Macro macro, bool async, const TokenStream& args, FinalConfig& out, CompileError& error) {
  std::vector<syn::Meta> items;
  // A list that doesn't parse is a mistake in the table. It is recorded as a failure of its own,
  // because a plain false would look like the refusal that many rows expect.
  if (!parse_args(args, items, error)) {
    ADD_FAILURE() << "parse: " << error.message;
    return false;
  }
  // The macro reaches build_config as two flags, one for test against main and one for whether the
  // multi-thread runtime may be used. `items` is moved from and not used again.
  return build_config(item_fn(async), std::move(items), is_test(macro), allows_multi_thread(macro),
                      kHost, out, error);
}

// The middle of the message for an unknown name. It has no full stop, as the name-value form ends
// here and the bare form adds one.
const char* const kUnknownNameValue =
    " is specified; expected one of: `flavor`, `worker_threads`, `start_paused`, `crate`, "
    "`unhandled_panic`";

// `result` is a std::string because many rows compute their message with unknown or unknown_bare.
struct Case {
  Macro macro;
  const char* args;
  std::string result;           // the configuration, or the error's message
  // The pointer itself tells the two kinds of row apart: null means the configuration is built,
  // while an empty string is not null and means an error at the call site.
  const char* first = nullptr;  // the error's span range, see span_of
  const char* last = nullptr;
};

// The name is given as the message shows it, in lower case: `Self` is reported as `self`. A raw
// name keeps its prefix, `r#flavor`.
std::string unknown(const char* name) {
  return std::string("Unknown attribute ") + name + kUnknownNameValue;
}
std::string unknown_bare(const char* name) { return unknown(name) + "."; }

// Options are judged in written order, and checks that need the whole list come last. With
// Macro::Main, `start_paused = true` alone fails for its flavor, but followed by `worker_threads =
// 0` the complaint is about the 0.
TEST(ArgsTest, BuildConfig) {
  // The hints name the attribute that was written, main or test, and are the same for the Rt
  // variants.
  const std::string multi_hint_main =
      "Set the runtime flavor with #[zorva::main(flavor = \"multi_thread\")].";
  const std::string multi_hint_test =
      "Set the runtime flavor with #[zorva::test(flavor = \"multi_thread\")].";
  const std::string current_hint_main =
      "Set the runtime flavor with #[zorva::main(flavor = \"current_thread\")].";
  const std::string current_hint_test =
      "Set the runtime flavor with #[zorva::test(flavor = \"current_thread\")].";
  // For an unknown name the span covers the item, `foo = 1` from `foo` to `1`; for a value that is
  // no literal it covers the value, `2 + 2` from the first `2` to the second. `worker_threads =
  // -1` at the end of the list is a literal and fails as an integer, but with a comma after it, it
  // is an expression and fails as no literal. A number after `@` is a span: the path made from
  // `"zorva::rt"` carries that of the string, the third token.
  const Case cases[] = {
      // Options that reach their setters.
      {Macro::Main, "", "multi_thread"},
      {Macro::Test, "", "current_thread"},
      {Macro::Main, "flavor = \"current_thread\",", "current_thread"},
      {Macro::Test, "FLAVOR = \"multi_thread\"", "multi_thread"},
      {Macro::Test, "Flavor = \"multi_thread\"", "multi_thread"},
      {Macro::Test, "Crate = \"other\"", "current_thread crate=other@3"},
      {Macro::Test, "crate = \"zorva::rt\"", "current_thread crate=zorva@3 :@3:@3 rt@3"},
      {Macro::Main, "worker_threads = 4, flavor = \"multi_thread\"", "multi_thread workers=4"},
      {Macro::Main, "Worker_Threads = 0x10", "multi_thread workers=16"},
      {Macro::Main, "flavor = \"current_thread\", start_paused = true,",
       "current_thread paused=true"},
      {Macro::Test, "unhandled_panic = \"shutdown_runtime\", START_PAUSED = false",
       "current_thread paused=false panic=shutdown_runtime"},
      // The setters' and build's messages at the literal.
      {Macro::Main, "worker_threads = -1",
       "Failed to parse value of `worker_threads` as integer: invalid digit found in string", "-",
       "-"},
      {Macro::Main, "flavor = 'x'", "Failed to parse value of `flavor` as string.", "'x'", "'x'"},
      {Macro::Main, "flavor = true,", "Failed to parse value of `flavor` as string.", "true",
       "true"},
      {Macro::Main, "flavor = \"current_thread\", flavor = \"multi_thread\"",
       "`flavor` set multiple times.", "\"multi_thread\"", "\"multi_thread\""},
      {Macro::Main, "start_paused = true",
       "The `start_paused` option requires the `current_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"current_thread\")]`",
       "true", "true"},
      {Macro::TestRt, "worker_threads = 2",
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[zorva::test(flavor = \"multi_thread\")]`",
       "2", "2"},
      {Macro::MainRt, "",
       "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
       "disabled.",
       "", ""},
      {Macro::MainRt, "flavor = \"multi_thread\"",
       "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature.", "", ""},
      // Name-value items that set nothing.
      {Macro::Main, "\xC3\x84rger = 1", unknown("\xC3\xA4rger"), "\xC3\x84rger", "1"},
      {Macro::Main, "r#flavor = \"multi_thread\"", unknown("r#flavor"), "r#flavor",
       "\"multi_thread\""},
      {Macro::Main, "foo = 1", unknown("foo"), "foo", "1"},
      {Macro::Main, "unsafe = 1", unknown("unsafe"), "unsafe", "1"},
      {Macro::Main, "Self = 1", unknown("self"), "Self", "1"},
      {Macro::Main, "core_threads = 4", "Attribute `core_threads` is renamed to `worker_threads`",
       "core_threads", "4"},
      {Macro::Main, "CORE_THREADS = -4", "Attribute `core_threads` is renamed to `worker_threads`",
       "CORE_THREADS", "4"},
      {Macro::Main, "core_threads = threads", "Must be a literal", "threads", "threads"},
      {Macro::Main, "foo = bar", "Must be a literal", "bar", "bar"},
      {Macro::Main, "worker_threads = -1,", "Must be a literal", "-", "1"},
      {Macro::Main, "worker_threads = -1, flavor = \"multi_thread\"", "Must be a literal", "-",
       "1"},
      {Macro::Main, "worker_threads = 2 + 2", "Must be a literal", "2", "2/2"},
      {Macro::Main, "foo = f(1, 2), flavor = 5", "Must be a literal", "f", "("},
      {Macro::Main, "a::b = 1", "Must have specified ident", "a", "1"},
      {Macro::Main, "a::b = x", "Must have specified ident", "a", "x"},
      {Macro::Main, "::flavor = \"current_thread\"", "Must have specified ident", ":",
       "\"current_thread\""},
      // Bare paths.
      {Macro::Main, "a::b", "Must have specified ident", "a", "b"},
      {Macro::Main, "::a", "Must have specified ident", ":", "a"},
      {Macro::Main, "core_threads", unknown_bare("core_threads"), "core_threads", "core_threads"},
      {Macro::Main, "foo", unknown_bare("foo"), "foo", "foo"},
      {Macro::Main, "\xC3\x96l", unknown_bare("\xC3\xB6l"), "\xC3\x96l", "\xC3\x96l"},
      {Macro::Main, "unsafe", unknown_bare("unsafe"), "unsafe", "unsafe"},
      {Macro::Main, "single_thread", unknown_bare("single_thread"), "single_thread",
       "single_thread"},
      {Macro::Test, "multi_thread", multi_hint_test, "multi_thread", "multi_thread"},
      {Macro::TestRt, "multi_thread", multi_hint_test, "multi_thread", "multi_thread"},
      {Macro::Main, "multi_thread", multi_hint_main, "multi_thread", "multi_thread"},
      {Macro::MainRt, "multi_thread", multi_hint_main, "multi_thread", "multi_thread"},
      {Macro::Main, "Threaded_Scheduler", multi_hint_main, "Threaded_Scheduler",
       "Threaded_Scheduler"},
      {Macro::Main, "basic_scheduler", current_hint_main, "basic_scheduler", "basic_scheduler"},
      {Macro::Main, "current_thread", current_hint_main, "current_thread", "current_thread"},
      {Macro::Test, "single_threaded", current_hint_test, "single_threaded", "single_threaded"},
      {Macro::Main, "worker_threads", "The `worker_threads` attribute requires an argument.",
       "worker_threads", "worker_threads"},
      {Macro::Main, "CRATE", "The `crate` attribute requires an argument.", "CRATE", "CRATE"},
      {Macro::Main, "crate", "The `crate` attribute requires an argument.", "crate", "crate"},
      {Macro::Main, "flavor", "The `flavor` attribute requires an argument.", "flavor", "flavor"},
      {Macro::Main, "start_paused", "The `start_paused` attribute requires an argument.",
       "start_paused", "start_paused"},
      {Macro::Main, "unhandled_panic", "The `unhandled_panic` attribute requires an argument.",
       "unhandled_panic", "unhandled_panic"},
      // List items, whatever the path.
      {Macro::Main, "a::b(1)", "Unknown attribute inside the macro", "a", "("},
      {Macro::Main, "flavor(current_thread)", "Unknown attribute inside the macro", "flavor", "("},
      {Macro::Main, "::x[1]", "Unknown attribute inside the macro", ":", "["},
      {Macro::Main, "flavor{x}", "Unknown attribute inside the macro", "flavor", "{"},
      {Macro::Main, "unsafe(x)", "Unknown attribute inside the macro", "unsafe", "("},
      // The first error in written order wins; nothing after it is looked at.
      {Macro::Main, "foo, flavor = 5", unknown_bare("foo"), "foo", "foo"},
      {Macro::Main, "flavor = \"current_thread\", foo", unknown_bare("foo"), "foo", "foo"},
      {Macro::Main, "a = 1, b", unknown("a"), "a", "1"},
      {Macro::Main, "flavor = 5, worker_threads = 0",
       "Failed to parse value of `flavor` as string.", "5", "5"},
      {Macro::MainRt, "start_paused = true, foo", unknown_bare("foo"), "foo", "foo"},
      {Macro::Main, "start_paused = true, worker_threads = 0", "`worker_threads` may not be 0.",
       "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("macro ") + std::to_string(int(c.macro)) + ": " + c.args);
    TokenStream tokens = lex_for_test(c.args);
    FinalConfig out;
    CompileError error;
    bool ok = run(c.macro, true, tokens, out, error);
    if (!c.first) {
      ASSERT_TRUE(ok) << error.message;
      EXPECT_EQ(describe(out), c.result);
      continue;
    }
    ASSERT_FALSE(ok);
    EXPECT_EQ(error.message, c.result);
    // The two ends are looked up separately, as an error may cover several tokens.
    EXPECT_EQ(error.first, span_of(tokens, c.first));
    EXPECT_EQ(error.last, span_of(tokens, c.last));
  }
}

// Without `async` nothing in the list is looked at.
TEST(ArgsTest, MissingAsyncComesFirst) {
  // The lists have to be well formed, because run parses them before build_config sees the
  // function. The BuildConfig table shows the four that aren't empty being refused when `async` is
  // there, so getting the `async` message proves that this check comes first.
  const char* lists[] = {"", "foo", "flavor = 5", "a::b(1)", "worker_threads = 0"};
  // MainRt belongs here too: with `async` it refuses even the empty list, for its default flavor.
  const Macro macros[] = {Macro::Main, Macro::MainRt, Macro::Test, Macro::TestRt};
  for (Macro macro : macros) {
    for (const char* args : lists) {
      SCOPED_TRACE(std::string("macro ") + std::to_string(int(macro)) + ": " + args);
      FinalConfig out;
      CompileError error;
      ASSERT_FALSE(run(macro, false, lex_for_test(args), out, error));
      EXPECT_EQ(error.message, "the `async` keyword is missing from the function declaration");
      EXPECT_EQ(error.first, kFnSpan);
      EXPECT_EQ(error.last, kFnSpan);
    }
  }
}

}  // namespace
}  // namespace zm::entry
