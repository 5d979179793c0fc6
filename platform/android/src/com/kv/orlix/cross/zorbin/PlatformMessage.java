// A message from the platform side to a host object, read by the host field by field.
package com.kv.orlix.cross.zorbin;

public final class PlatformMessage {
  /** 1 = call a method of a host object, 2 = release a host id; any other value is dropped. */
  public final int messageType;
  /** The host id. */
  public final long ref;
  /** Type 1: the method's platform-side name, or "call" for a host delegate. */
  public final String funcName;
  /** Type 1: the argument value strings in parameter order (elements may be null). */
  public final String[] params;

  public PlatformMessage(int messageType, long ref, String funcName, String[] params) {
    this.messageType = messageType;
    this.ref = ref;
    this.funcName = funcName;
    this.params = params;
  }
}
