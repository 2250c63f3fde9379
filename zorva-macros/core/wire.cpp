/*
 * Carries a macro call across a C interface: flat token records come in, are rebuilt into trees,
 * expanded, and flattened again into buffers the caller reads. The arguments and the input share
 * one record array and one text buffer, so a tree's origin is an index into the whole array. A
 * tree that still has an origin on the way out is sent as a reference to its input record instead
 * of being written in full. Results and error messages live in one heap object, which stays alive
 * until the caller passes the output to zm_free.
 */
#include "wire.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "macros.h"

namespace zm {

namespace {

// Backing storage for the pointers in ZmOutput; it must not change once finish has published them.
struct OwnedOutput {
  std::vector<ZmToken> tokens;
  std::string text;
  std::string message;
};

class CallbackHost : public Host {
 public:
  explicit CallbackHost(ZmLowercase lowercase) : lowercase_(lowercase) {}
  // Tries a buffer of three times the input plus 4 bytes, so 5 bytes of text get 19. The callback
  // returns the full length even when it exceeds the capacity, and the second call then has
  // exactly enough room.
  std::string lowercase(std::string_view text) const override {
    std::string out(text.size() * 3 + 4, '\0');
    auto src = reinterpret_cast<const uint8_t*>(text.data());
    size_t len = lowercase_(src, text.size(), reinterpret_cast<uint8_t*>(&out[0]), out.size());
    if (len > out.size()) {
      out.assign(len, '\0');
      lowercase_(src, text.size(), reinterpret_cast<uint8_t*>(&out[0]), out.size());
    }
    out.resize(len);
    return out;
  }

 private:
  ZmLowercase lowercase_;
};

// The number of trees in records [begin, end), a group counting as one.
size_t count_trees(const ZmInput& in, size_t begin, size_t end) {
  size_t count = 0;
  for (size_t i = begin; i < end; ++count) {
    const ZmToken& t = in.tokens[i];
    // A group's `a` counts nested records at every depth, so this jumps past its contents. With a
    // group of `a` = 2 at index 0 and an identifier at 3, `i` goes 0, 3, 4 and the count is 2.
    i += t.kind == ZM_GROUP ? 1 + t.a : 1;
  }
  return count;
}

// Rebuilds the trees of records [begin, end); a tree's origin is its record
// index. Iterative, so that deep nesting cannot exhaust the stack.
TokenStream decode(const ZmInput& in, size_t begin, size_t end) {
  struct Frame {
    TokenStream stream;
    // Index just past the group's last record.
    size_t end;
    size_t group;
  };
  std::vector<Frame> frames;
  auto open = [&](size_t first, size_t past, size_t group) {
    frames.push_back(Frame{{}, past, group});
    frames.back().stream.reserve(count_trees(in, first, std::min(past, end)));
  };
  open(begin, end, 0);
  auto text_of = [&](const ZmToken& t) {
    return std::string(reinterpret_cast<const char*>(in.text) + t.a, t.b);
  };
  for (size_t i = begin;; ++i) {
    // One index can close several nested groups, hence a loop. The outermost frame stays, as it
    // holds the result. An empty group at `i` ends at `i + 1` and is closed on the next pass.
    while (frames.size() > 1 && frames.back().end == i) {
      Frame done = std::move(frames.back());
      frames.pop_back();
      const ZmToken& g = in.tokens[done.group];
      TokenTree tree = TokenTree::group(static_cast<Delimiter>(g.flag), std::move(done.stream),
                                        Span{g.span}, Span{g.span_open}, Span{g.span_close});
      tree.set_origin(static_cast<int32_t>(done.group));
      frames.back().stream.push(std::move(tree));
    }
    // Tested after the closing loop, so that groups ending exactly at `end` are still attached to
    // their parents.
    if (i == end) break;
    const ZmToken& t = in.tokens[i];
    TokenTree tree;
    switch (t.kind) {
      // The group's tree is built only when its frame closes; the next pass reads its first inner
      // record.
      case ZM_GROUP: open(i + 1, i + 1 + t.a, i); continue;
      case ZM_IDENT: tree = TokenTree::ident(text_of(t), Span{t.span}); break;
      case ZM_PUNCT:
        tree = TokenTree::punct(static_cast<char>(t.ch), t.flag ? Spacing::Joint : Spacing::Alone,
                                Span{t.span});
        break;
      default: tree = TokenTree::literal(text_of(t), Span{t.span}); break;
    }
    tree.set_origin(static_cast<int32_t>(i));
    frames.back().stream.push(std::move(tree));
  }
  return std::move(frames.back().stream);
}

ZmToken text_record(uint8_t kind, const std::string& text, Span span, std::string& pool) {
  ZmToken t{};
  t.kind = kind;
  t.span = span.id;
  // An offset, not a pointer, since appending to the pool may move its storage.
  t.a = static_cast<uint32_t>(pool.size());
  t.b = static_cast<uint32_t>(text.size());
  pool += text;
  return t;
}

void encode(const TokenStream& stream, OwnedOutput& out) {
  struct Frame {
    const TokenStream* stream;
    size_t index;
    // Index of the group's record in the output; a pointer would dangle when the token vector
    // grows.
    size_t record;
  };
  std::vector<Frame> frames;
  frames.push_back(Frame{&stream, 0, 0});
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.index == frame.stream->size()) {
      if (frames.size() > 1) {
        ZmToken& g = out.tokens[frame.record];
        // The length is known only now, after the contents are written. A group at record 4 with 7
        // records in total gets 2. An input tree inside counts as one record, however large it is.
        g.a = static_cast<uint32_t>(out.tokens.size() - frame.record - 1);
      }
      frames.pop_back();
      continue;
    }
    // The index advances before a nested frame is pushed, because the push may invalidate `frame`.
    const TokenTree& tree = (*frame.stream)[frame.index++];
    ZmToken t{};
    // Covers whole groups too: their contents are not visited.
    if (tree.origin() >= 0) {
      t.kind = ZM_INPUT_TREE;
      t.a = static_cast<uint32_t>(tree.origin());
      out.tokens.push_back(t);
      continue;
    }
    switch (tree.kind()) {
      case TokenKind::Ident:
        out.tokens.push_back(text_record(ZM_IDENT, tree.text(), tree.span(), out.text));
        break;
      case TokenKind::Literal:
        out.tokens.push_back(text_record(ZM_LITERAL, tree.text(), tree.span(), out.text));
        break;
      case TokenKind::Punct:
        t.kind = ZM_PUNCT;
        t.ch = static_cast<uint8_t>(tree.punct_char());
        t.flag = tree.spacing() == Spacing::Joint ? 1 : 0;
        t.span = tree.span().id;
        out.tokens.push_back(t);
        break;
      case TokenKind::Group:
        t.kind = ZM_GROUP;
        t.flag = static_cast<uint8_t>(tree.delimiter());
        t.span = tree.span().id;
        t.span_open = tree.span_open().id;
        t.span_close = tree.span_close().id;
        out.tokens.push_back(t);
        frames.push_back(Frame{&tree.stream(), 0, out.tokens.size() - 1});
        break;
    }
  }
}

int32_t finish(ZmOutput* output, OwnedOutput* owned, int32_t status) {
  output->status = status;
  output->tokens = owned->tokens.data();
  output->len = owned->tokens.size();
  output->text = reinterpret_cast<const uint8_t*>(owned->text.data());
  output->text_len = owned->text.size();
  output->message = reinterpret_cast<const uint8_t*>(owned->message.data());
  output->message_len = owned->message.size();
  output->owner = owned;
  return status;
}

}  // namespace

}  // namespace zm

extern "C" int32_t zm_expand(uint32_t macro_id, const ZmInput* input, ZmOutput* output) {
  using namespace zm;
  *output = ZmOutput{};
  OwnedOutput* owned = new (std::nothrow) OwnedOutput;
  if (owned == nullptr) return output->status = ZM_INTERNAL;
  try {
    CallbackHost host(input->lowercase);
    TokenStream args = decode(*input, 0, input->args_len);
    // Decoding starts at args_len, so with 3 argument records the item's first tree has origin 3.
    TokenStream item = decode(*input, input->args_len, input->args_len + input->input_len);
    TokenStream result =
        expand(static_cast<MacroId>(macro_id), std::move(args), std::move(item), host);
    encode(result, *owned);
    return finish(output, owned, ZM_OK);
  } catch (const MacroPanic& panic) {
    // Drops records already written, so a failed call reports no tokens.
    owned->tokens.clear();
    owned->message = panic.message;
    return finish(output, owned, ZM_PANIC);
  } catch (const std::exception& e) {
    owned->tokens.clear();
    owned->message = e.what();
  } catch (...) {
    owned->tokens.clear();
    owned->message = "unknown exception";
  }
  return finish(output, owned, ZM_INTERNAL);
}

// Ends the life of the tokens, text and message, which must not be read afterwards. Clearing
// `owner` makes a repeated call on the same output do nothing.
extern "C" void zm_free(ZmOutput* output) {
  delete static_cast<zm::OwnedOutput*>(output->owner);
  output->owner = nullptr;
}
