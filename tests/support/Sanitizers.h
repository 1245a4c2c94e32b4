#pragma once
// ZWIL_TEST_SANITIZED is 1 in a build with AddressSanitizer or ThreadSanitizer (GCC and clang).

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZWIL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZWIL_TEST_SANITIZED 1
#endif
#endif
#ifndef ZWIL_TEST_SANITIZED
#define ZWIL_TEST_SANITIZED 0
#endif
