// What the core asks of the compiler's side during one macro call.
#pragma once

#include <string>
#include <string_view>

namespace zm {

class Host {
 public:
  virtual ~Host() = default;
  // The full Unicode lower-casing of `text`, as the language's standard
  // library gives it (`str::to_lowercase`).
  virtual std::string lowercase(std::string_view text) const = 0;
};

}  // namespace zm
