// Settings of the desktop platform side, handed over by the host at start-up (the run's "desktop.*"
// settings and its data folder); Java system properties of the same names serve stand-alone runs.
package com.kv.orlix.desktop;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

public final class DesktopConfig {
  private static final Map<String, String> values = new ConcurrentHashMap<>();

  private DesktopConfig() {}

  /** Merges a JSON object of settings; values are kept as text. */
  public static void configure(String json) {
    for (Map.Entry<String, Object> e : Json.parseObject(json).entrySet()) {
      Object v = e.getValue();
      if (v == null) {
        values.remove(e.getKey());
      } else {
        values.put(e.getKey(), v instanceof String ? (String) v : Json.write(v));
      }
    }
  }

  public static void clear() {
    values.clear();
  }

  public static String get(String key, String fallback) {
    String v = values.get(key);
    if (v == null) v = System.getProperty(key);
    return v == null ? fallback : v;
  }

  public static int getInt(String key, int fallback) {
    try {
      return Integer.parseInt(get(key, Integer.toString(fallback)).trim());
    } catch (NumberFormatException e) {
      return fallback;
    }
  }

  public static boolean getBool(String key, boolean fallback) {
    String v = get(key, null);
    if (v == null) return fallback;
    v = v.trim().toLowerCase();
    return v.equals("true") || v.equals("1") || v.equals("yes");
  }

  /** The folder of the profile and events files. */
  public static String dataFolder() {
    return get("desktop.dataFolder", System.getProperty("java.io.tmpdir"));
  }
}
