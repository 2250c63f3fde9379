#include "item_fn.h"

#include <iterator>
#include <utility>

namespace zm::entry {

namespace {

// Cuts the rest of the body into runs, each closed by a top-level `;`. A `;`
// at the start of an invisible group counts as top-level: the group is then
// read token by token. Any other tree, an empty invisible group included,
// stays whole in its run.
// The run is gathered in one scratch vector and moved out at its exact size,
// so that a run costs one allocation.
void cut_statement_runs(syn::ParseInput& body, std::vector<TokenStream>& runs) {
  std::vector<TokenTree> run;
  auto close_run = [&] {
    runs.push_back(TokenStream(std::vector<TokenTree>(std::make_move_iterator(run.begin()),
                                                      std::make_move_iterator(run.end()))));
    run.clear();
  };
  while (body.peek_tree() != nullptr) {
    const TokenTree* next = body.peek();
    if (next != nullptr && next->is_punct(';')) {
      Span span = body.next().span();
      run.push_back(TokenTree::punct(';', Spacing::Alone, span));
      close_run();
    } else {
      run.push_back(body.next_tree());
    }
  }
  if (!run.empty()) close_run();
}

}  // namespace

const syn::Attribute& ItemFnAttrs::iterator::operator*() const {
  size_t outer = item_->outer_attributes.size();
  if (index_ < outer) return item_->outer_attributes[index_];
  return item_->inner_attributes[index_ - outer];
}

ItemFnAttrs::iterator ItemFnAttrs::end() const {
  return iterator(item_, item_->outer_attributes.size() + item_->inner_attributes.size());
}

void Body::to_tokens(TokenStream& out) const {
  TokenStream contents;
  size_t count = 0;
  for (const TokenStream& run : *statement_runs) count += run.size();
  contents.reserve(count);
  for (const TokenStream& run : *statement_runs) contents.append(run);
  out.push(TokenTree::group(Delimiter::Brace, std::move(contents), body_braces.span));
}

ItemFn ItemFn::parse(syn::ParseInput& input) {
  ItemFn item;
  item.outer_attributes = syn::parse_outer_attributes(input);
  item.visibility = syn::parse_visibility(input);
  item.signature = syn::parse_signature(input);

  const TokenTree* next = input.peek();
  if (next == nullptr || !next->is_group(Delimiter::Brace)) {
    throw input.error("expected curly braces");
  }
  TokenTree group = input.next();
  item.body_braces = BodyBraces{group.span(), group.span_open(), group.span_close()};

  syn::ParseInput body = input.nested(group);
  item.inner_attributes = syn::parse_inner_attributes(body);
  cut_statement_runs(body, item.statement_runs);
  return item;
}

TokenStream ItemFn::into_tokens(TokenStream header_attrs, TokenStream body_tokens,
                                TokenStream return_block) && {
  TokenStream out;
  for (const syn::Attribute& attr : outer_attributes) syn::print_attribute(attr, out);
  for (syn::Attribute& attr : inner_attributes) {
    attr.inner = false;
    syn::print_attribute(attr, out);
  }
  out.append(std::move(header_attrs));
  out.append(visibility.tokens);
  syn::print_signature(signature, out);
  body_tokens.append(std::move(return_block));
  out.push(TokenTree::group(Delimiter::Brace, std::move(body_tokens), body_braces.span));
  return out;
}

}  // namespace zm::entry
