// The platform side of the bridge: the three operations the host calls ("invoke", "consume",
// "unref"), the platform reference table with the root object at -1, and the queue of messages to
// host objects. "invoke" may come from any host thread at once, also while the host's main thread is
// inside its "consume" loop; "consume" and "unref" come from the host's main thread.
package com.kv.orlix.cross.zorbin;

import com.kv.orlix.desktop.DesktopPlatform;
import com.kv.orlix.desktop.DesktopService;
import com.kv.orlix.desktop.PlatformLink;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicLong;

public final class ZorbinCrossAdapter {
  static final long REF_PRESET = -1;

  private static final Map<Long, DesktopService> REFS = new ConcurrentHashMap<>();
  private static final AtomicLong NEXT_REF = new AtomicLong(0);
  private static final ConcurrentLinkedQueue<PlatformMessage> QUEUE = new ConcurrentLinkedQueue<>();

  /** What platform objects use to enter objects and reach host objects. */
  static final PlatformLink LINK = new PlatformLink() {
    @Override
    public long ref(Object platformObject) {
      return ZorbinCrossAdapter.ref((DesktopService) platformObject);
    }

    @Override
    public void callHost(long hostRef, String funcName, String... params) {
      post(new PlatformMessage(1, hostRef, funcName, params));
    }

    @Override
    public void releaseHost(long hostRef) {
      post(new PlatformMessage(2, hostRef, null, null));
    }
  };

  private static final DesktopPlatform DESKTOP = new DesktopPlatform(LINK);

  static {
    REFS.put(REF_PRESET, ZorbinCrossAdapter::root);
  }

  private ZorbinCrossAdapter() {}

  // The root object: the service manager. Test services first, then the desktop's stand-ins.
  private static String root(String method, String[] args) throws Exception {
    if (!method.equals("findService")) throw new NoSuchMethodException("the service manager has no method \"" + method + "\"");
    String name = com.kv.orlix.desktop.Json.parseString(args[0]);
    DesktopService test = TestServices.find(name);
    if (test != null) return "{\"__ref\":" + ref(test) + ",\"__type\":\"remotePlatform\"}";
    return DESKTOP.findService(args[0], args.length > 1 ? args[1] : "\"\"");
  }

  static long ref(DesktopService object) {
    long id = NEXT_REF.getAndIncrement();
    REFS.put(id, object);
    return id;
  }

  static void post(PlatformMessage message) {
    QUEUE.add(message);
  }

  /** Calls a method of the platform object with that id; element 0 of the result is its value string. */
  public static String[] invoke(long ref, String funcName, String[] args) throws Exception {
    DesktopService target = REFS.get(ref);
    if (target == null) throw new IllegalStateException("platform object " + ref + " not found");
    return TestServices.shapeResult(funcName, target.invoke(funcName, args == null ? new String[0] : args));
  }

  /** The next pending message, or null. */
  public static PlatformMessage consume() {
    TestControl.CONSUMES.incrementAndGet();
    return QUEUE.poll();
  }

  /** The host has dropped its last proxy of this id. */
  public static void unref(long ref) {
    TestControl.recordUnref(ref);
    if (ref != REF_PRESET) REFS.remove(ref);
  }

  static int objectCount() {
    return REFS.size();
  }

  static int pending() {
    return QUEUE.size();
  }
}
