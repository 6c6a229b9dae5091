#pragma once
// The encryption library, loaded with the first password or stored secret the program makes or checks rather
// than at the start (see platform/compat/lazylib.h).
#include "platform/compat/lazylib.h"

namespace crypto {

lazylib::Library& CryptoLibrary();

}  // namespace crypto
