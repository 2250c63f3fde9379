// What the entry-point drivers ask of the function's attributes.
#pragma once

#include "../syntax/syntax.h"

namespace zm::entry {

// Whether `attr` is the language's test attribute as written: the bare path
// `test`, or `core::prelude::*::test` / `std::prelude::*::test`.
bool is_test_attribute(const syn::Attribute& attr);

}  // namespace zm::entry
