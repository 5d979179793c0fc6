// What the desktop services need from the platform side's bridge: entering their own objects in the
// platform reference table, and queueing messages to host objects. The adapter supplies the real one;
// checks supply a recording one.
package com.kv.orlix.desktop;

public interface PlatformLink {
  /** Enters a platform object in the platform reference table and returns its id. */
  long ref(Object platformObject);

  /** Queues a call (message type 1) of a host object's method with value strings. Any thread. */
  void callHost(long hostRef, String funcName, String... params);

  /** Queues the release (message type 2) of a host id. Any thread. */
  void releaseHost(long hostRef);
}
