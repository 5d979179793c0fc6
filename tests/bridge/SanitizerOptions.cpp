// Sanitizer defaults for suites that start a JVM, so that `ctest` alone runs them: the JVM handles
// SIGSEGV itself (implicit null checks and safepoint polls), and its own threads synchronise in ways
// the thread sanitizer cannot see. Reports that start inside libjvm are not ours.
extern "C" {

const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

const char* __tsan_default_options() {
  return "handle_segv=0:second_deadlock_stack=1";
}

const char* __tsan_default_suppressions() {
  return "called_from_lib:libjvm.so\n"
         "race:libjvm.so\n"
         "deadlock:libjvm.so\n"
         "signal:libjvm.so\n";
}
}
