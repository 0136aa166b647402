// Whether this build runs under AddressSanitizer: GCC's -fsanitize=address defines
// __SANITIZE_ADDRESS__, clang (the fuzz build) answers __has_feature(address_sanitizer) only.
// Pools that keep freed blocks for reuse keep none under it: a block handed out again would
// hide a use of the freed one from the sanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define FENDREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FENDREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace fendrel::platform {

#if defined(FENDREL_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizerBuild = true;
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif

} // namespace fendrel::platform
