// A platform object served by the desktop stand-in: it answers a platform-side method name with value
// strings in and a value string out (null for no value).
package com.kv.orlix.desktop;

public interface DesktopService {
  String invoke(String method, String[] args) throws Exception;
}
