// The entry-point attributes: `main`, `main_rt`, `test` and `test_rt`.
#pragma once

#include "../compile_error.h"
#include "../host.h"
#include "../tokens.h"

namespace zm::entry {

TokenStream main(TokenStream args, TokenStream item, bool multi_thread_allowed, const Host& host);
TokenStream test(TokenStream args, TokenStream item, bool multi_thread_allowed, const Host& host);

}  // namespace zm::entry
