// Function signatures.
#include "parse_helpers.h"
#include "pat.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// `self::A` begins a path pattern, not a receiver, hence the look at what follows.
bool peek_self_at(const ParseInput& input, size_t n) {
  return input.peek_ident("self", n) && !peek_punct_seq(input, "::", n + 1);
}

// `self`, `mut self`, `&self`, `&mut self`, `&'a self`, `&'a mut self`: the
// number of tokens before `self`, or -1 when no receiver is next.
int receiver_prefix(const ParseInput& input) {
  if (peek_self_at(input, 0)) return 0;
  if (input.peek_ident("mut") && peek_self_at(input, 1)) return 1;
  if (!input.peek_punct('&')) return -1;
  // Counts tokens without reading them, so on -1 the same `&` can still begin a pattern. A
  // lifetime is two tokens: `&'a mut self` gives 4.
  size_t n = 1;
  if (input.peek_punct('\'', n) && input.peek(n + 1) != nullptr && input.peek(n + 1)->is_ident()) {
    n += 2;
  }
  if (input.peek_ident("mut", n)) ++n;
  return peek_self_at(input, n) ? static_cast<int>(n) : -1;
}

void skip_variadic(ParseInput& inner, Signature& sig) {
  parse_variadic(inner);
  sig.variadic = true;
}

// Reads one parameter; gives false after a final variadic.
bool parse_param(ParseInput& inner, Signature& sig) {
  // Attributes, patterns and types are parsed here for their errors and to find where each
  // parameter ends. The tokens themselves are kept in `sig.inputs`.
  TokenStream ignored;
  take_outer_attributes(inner, ignored);
  if (peek_punct_seq(inner, "...")) {
    skip_variadic(inner, sig);
    return false;
  }
  int prefix = receiver_prefix(inner);
  if (prefix >= 0) {
    // `input_count` is raised after each parameter, so a nonzero count means that this receiver is
    // not the first.
    if (sig.input_count != 0) throw inner.error("unexpected `self` parameter in function");
    bool by_reference = inner.peek_punct('&');
    // `<=` because `self` itself is read after its prefix.
    for (int i = 0; i <= prefix; ++i) inner.next();
    if (peek_lone_colon(inner)) {
      // Only a receiver without `&` may carry a type, as in `self: Box<Self>`.
      if (by_reference) throw inner.error("expected `,` or `)`");
      inner.next();
      parse_type(inner);
    }
    return true;
  }
  parse_pat_single(inner);
  if (!peek_lone_colon(inner)) throw inner.error("expected `:`");
  inner.next();
  if (peek_punct_seq(inner, "...")) {
    skip_variadic(inner, sig);
    return false;
  }
  parse_type(inner);
  return true;
}

void parse_inputs(ParseInput& input, Signature& sig) {
  sig.inputs = expect_group(input, Delimiter::Parenthesis, "expected `(`");
  ParseInput inner = input.nested(sig.inputs);
  while (!inner.is_empty()) {
    // A variadic is not counted: `(&self, a: u8, ...)` gives an `input_count` of 2 with `variadic`
    // set.
    if (!parse_param(inner, sig)) break;
    ++sig.input_count;
    if (inner.is_empty()) break;
    if (!inner.peek_punct(',')) throw inner.error("expected `,`");
    inner.next();
  }
}

}  // namespace

Signature parse_signature(ParseInput& input) {
  Signature sig;
  // The qualifiers are read in one fixed order, so in `unsafe const fn` the `const` meets the
  // "expected `fn`" error.
  if (input.peek_ident("const")) sig.constness = input.next();
  if (input.peek_ident("async")) sig.asyncness = input.next();
  if (input.peek_ident("unsafe")) sig.unsafety = input.next();
  parse_abi(input, sig.abi);
  if (!input.peek_ident("fn")) throw input.error("expected `fn`");
  sig.fn_token = input.next();
  sig.ident = parse_ident(input);
  sig.generics = parse_generics(input);
  parse_inputs(input, sig);
  if (peek_punct_seq(input, "->")) {
    take_punct_seq(input, "->", sig.output);
    sig.output_type = parse_type(input);
    // `output` holds the arrow and the type, `output_type` the type alone.
    sig.output.append(sig.output_type->tokens);
  }
  // Completes the generics begun above, since the where clause stands after the return type.
  parse_where_clause(input, sig.generics);
  return sig;
}

// Prints the stored tokens. Changing `output_type`, `input_count` or `variadic` has no effect
// here; `output` and `inputs` are what is written.
void print_signature(const Signature& sig, TokenStream& out) {
  if (sig.constness) out.push(*sig.constness);
  if (sig.asyncness) out.push(*sig.asyncness);
  if (sig.unsafety) out.push(*sig.unsafety);
  out.append(sig.abi);
  out.push(sig.fn_token);
  out.push(sig.ident);
  out.append(sig.generics.params);
  out.push(sig.inputs);
  out.append(sig.output);
  out.append(sig.generics.where_clause);
}

}  // namespace zm::syn
