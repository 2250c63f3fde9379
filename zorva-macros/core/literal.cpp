#include "literal.h"

namespace zm {

std::string string_literal_text(std::string_view value) {
  std::string text = "\"";
  for (char c : value) {
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      case '\0': text += "\\0"; break;
      default: text += c;
    }
  }
  text += '"';
  return text;
}

}  // namespace zm
