// What host-side tests ask of the platform side: queue messages to host objects, and read back what
// the host did (consume calls, releases, the size of the reference table).
package com.kv.orlix.cross.zorbin;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

public final class TestControl {
  static final AtomicInteger CONSUMES = new AtomicInteger();
  private static final List<Long> UNREFS = new ArrayList<>();
  private static boolean recordUnrefs = true;

  private TestControl() {}

  public static void post(int messageType, long ref, String funcName, String[] params) {
    ZorbinCrossAdapter.post(new PlatformMessage(messageType, ref, funcName, params));
  }

  public static int consumeCalls() {
    return CONSUMES.get();
  }

  public static synchronized long[] unrefs() {
    long[] out = new long[UNREFS.size()];
    for (int i = 0; i < out.length; i++) out[i] = UNREFS.get(i);
    return out;
  }

  public static synchronized void clearUnrefs() {
    UNREFS.clear();
  }

  /** Stress runs release tens of thousands of ids; keeping them all is not the point there. */
  public static synchronized void recordUnrefs(boolean on) {
    recordUnrefs = on;
  }

  static synchronized void recordUnref(long ref) {
    if (recordUnrefs) UNREFS.add(ref);
  }

  public static int objectCount() {
    return ZorbinCrossAdapter.objectCount();
  }

  public static int pending() {
    return ZorbinCrossAdapter.pending();
  }

  /** A raw static with the same shape as "invoke", for measuring the bridge against plain JNI. */
  public static String[] rawEcho(long ref, String funcName, String[] args) {
    return new String[] {args.length > 0 ? args[0] : null};
  }
}
