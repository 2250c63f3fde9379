// The annotated function, read lightly: attributes, visibility, signature,
// and the body as raw statement runs that are never parsed.
#pragma once

#include <cstddef>
#include <vector>

#include "../syntax/parse_input.h"
#include "../syntax/syntax.h"
#include "../tokens.h"

namespace zm::entry {

// The spans of the body's brace group.
struct BodyBraces {
  Span span;   // the whole group
  Span open;   // the opening brace
  Span close;  // the closing brace
};

// A read-only view of an ItemFn's body; valid while the ItemFn lives.
struct Body {
  BodyBraces body_braces;
  const std::vector<TokenStream>* statement_runs = nullptr;

  // Appends one brace group at the whole span of the braces around every
  // statement run, in order.
  void to_tokens(TokenStream& out) const;
};

struct ItemFn;

// The outer attributes, then the inner ones, by reference.
class ItemFnAttrs {
 public:
  class iterator {
   public:
    iterator(const ItemFn* item, size_t index) : item_(item), index_(index) {}
    const syn::Attribute& operator*() const;
    const syn::Attribute* operator->() const { return &**this; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return index_ != other.index_; }
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    const ItemFn* item_;
    size_t index_;
  };

  explicit ItemFnAttrs(const ItemFn& item) : item_(&item) {}
  iterator begin() const { return iterator(item_, 0); }
  iterator end() const;

 private:
  const ItemFn* item_;
};

struct ItemFn {
  std::vector<syn::Attribute> outer_attributes;
  syn::Visibility visibility;
  syn::Signature signature;
  BodyBraces body_braces;
  // Still of inner style.
  std::vector<syn::Attribute> inner_attributes;
  // The body after its inner attributes, cut after every top-level `;`;
  // no run is empty, and only the last may lack the closing `;`.
  std::vector<TokenStream> statement_runs;

  ItemFn() = default;
  ItemFn(ItemFn&&) = default;
  ItemFn& operator=(ItemFn&&) = default;
  ItemFn(const ItemFn&) = delete;
  ItemFn& operator=(const ItemFn&) = delete;

  // Reads the item up to the end of the body's brace group, for
  // `syn::parse_tokens`. Throws CompileError.
  static ItemFn parse(syn::ParseInput& input);

  ItemFnAttrs attrs() const { return ItemFnAttrs(*this); }
  Body body() const { return Body{body_braces, &statement_runs}; }

  // The function: outer attributes, inner attributes printed as outer ones,
  // `header_attrs`, visibility, signature, and a brace group at the body's
  // whole span holding `body_tokens` then `return_block`.
  TokenStream into_tokens(TokenStream header_attrs, TokenStream body_tokens,
                          TokenStream return_block) &&;
};

}  // namespace zm::entry
