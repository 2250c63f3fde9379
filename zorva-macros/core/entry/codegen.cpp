/*
 * Rewrites a parsed async function as a synchronous one that binds its old body to a future,
 * builds a runtime and blocks on that future. `parse_knobs` prepares the builder chain, the test
 * attribute, the binding and the return block as separate streams, which `ItemFn::into_tokens`
 * joins. Options are printed as given, so conflicts between them must be ruled out before the
 * call.
 */
#include "codegen.h"

#include <utility>

#include "../quote.h"

namespace zm::entry {

TokenStream unhandled_panic_into_tokens(UnhandledPanic value, const TokenStream& runtime_path) {
  const char* tmpl = value == UnhandledPanic::Ignore
                         ? "$0 :: runtime :: UnhandledPanic :: Ignore"
                         : "$0 :: runtime :: UnhandledPanic :: ShutdownRuntime";
  return quote(Span::call_site(), tmpl, {runtime_path});
}

TokenStream parse_knobs(ItemFn input, bool for_test, FinalConfig config) {
  // Must happen before the signature is printed at the end, or the output would still be an async
  // function.
  input.signature.asyncness.reset();

  // The builder chain points at the first token tree of the last statement
  // run, the closing block at its last.
  Span tail_first_span = Span::call_site();
  Span tail_last_span = Span::call_site();
  // An empty body has no runs and keeps the call site for both spans. Otherwise `tail[0]` relies
  // on no run being empty. For a last statement `foo();` the first span is that of `foo`, the last
  // that of `;`.
  if (!input.statement_runs.empty()) {
    const TokenStream& tail = input.statement_runs.back();
    tail_first_span = tail[0].span();
    tail_last_span = tail.size() > 1 ? tail.back().span() : tail_first_span;
  }

  TokenStream runtime_path;
  if (config.crate_name) {
    // Moves the path out of `config`; later code has to use `runtime_path`, which also serves the
    // panic option and the `pin` macro.
    runtime_path = std::move(config.crate_name->tokens);
  } else {
    runtime_path.push(TokenTree::ident("zorva", tail_first_span));
  }

  TokenStream builder_chain;
  quote_into(builder_chain, tail_first_span,
             config.flavor == RuntimeFlavor::MultiThread
                 ? "$0 :: runtime :: Builder :: new_multi_thread ( )"
                 : "$0 :: runtime :: Builder :: new_current_thread ( )",
             {runtime_path});
  // An option that is not set adds no call, leaving the builder's own default in force.
  if (config.worker_threads) {
    quote_into(builder_chain, tail_first_span, ". worker_threads ( $0 )",
               {QuoteArg::usize(*config.worker_threads)});
  }
  if (config.start_paused) {
    quote_into(builder_chain, tail_first_span, ". start_paused ( $0 )",
               {QuoteArg::boolean(*config.start_paused)});
  }
  if (config.unhandled_panic) {
    TokenStream value = unhandled_panic_into_tokens(*config.unhandled_panic, runtime_path);
    quote_into(builder_chain, tail_first_span, ". unhandled_panic ( $0 )", {value});
  }

  TokenStream header_attrs;
  if (for_test)
    quote_into(header_attrs, Span::call_site(), "# [ :: core :: prelude :: v1 :: test ]");

  // Has the call-site span, like the `let body` tokens below, so that both resolve to the same
  // binding although the rest of the return block uses the tail span.
  TokenStream body_ident = quote(Span::call_site(), "body");

  TokenStream return_block =
      quote(tail_last_span,
            "# [ allow ( clippy :: expect_used , clippy :: diverging_sub_expression , "
            "clippy :: needless_return ) ] { return $0 . enable_all ( ) . build ( ) "
            ". expect ( \"Failed building the Runtime\" ) . block_on ( $1 ) ; }",
            {builder_chain, body_ident});

  TokenStream body;
  input.body().to_tokens(body);
  TokenStream body_tokens;
  // A test's future is pinned in place and rebound as a `dyn Future` reference. That type has to
  // spell out its output, so a function without a return type gets `( )`. Outside tests the async
  // block is passed on as it is.
  if (for_test) {
    TokenStream future_output;
    if (input.signature.output_type) {
      future_output = input.signature.output_type->tokens;
    } else {
      quote_into(future_output, Span::call_site(), "( )");
    }
    quote_into(body_tokens, Span::call_site(),
               "let body = async $0 ; $1 :: pin ! ( body ) ; "
               "let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: Future "
               "< Output = $2 >> = body ;",
               {body, runtime_path, future_output});
  } else {
    quote_into(body_tokens, Span::call_site(), "let body = async $0 ;", {body});
  }

  return std::move(input).into_tokens(std::move(header_attrs), std::move(body_tokens),
                                      std::move(return_block));
}

}  // namespace zm::entry
