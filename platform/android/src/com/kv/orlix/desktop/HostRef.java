// A host object (awaiter, action, listener) named by a reference record the host sent.
package com.kv.orlix.desktop;

import java.util.Map;

public final class HostRef {
  public final long id;
  private final PlatformLink link;

  HostRef(PlatformLink link, long id) {
    this.link = link;
    this.id = id;
  }

  /** Reads {"__ref":n,...}; the text null (or a null string) gives null. */
  static HostRef parse(PlatformLink link, String valueString) {
    if (valueString == null || valueString.trim().equals("null")) return null;
    Map<String, Object> record = Json.parseObject(valueString);
    Object id = record.get("__ref");
    if (!(id instanceof Long)) throw new IllegalArgumentException("not a reference record: " + valueString);
    return new HostRef(link, (Long) id);
  }

  public void call(String funcName, String... params) {
    link.callHost(id, funcName, params);
  }

  /** The platform side will not call this host object again. */
  public void release() {
    link.releaseHost(id);
  }
}
