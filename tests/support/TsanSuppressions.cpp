// ThreadSanitizer suppressions built into the threaded suites that use TLS. OpenSSL's locks and
// reference counts live in a library built without the sanitizer, so the order they establish
// (one thread drops the last reference, another frees the object) is invisible to it and shows up
// as a race inside libcrypto. Add this file to a test executable's sources to use it.
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libcrypto.so.3\n";
}
