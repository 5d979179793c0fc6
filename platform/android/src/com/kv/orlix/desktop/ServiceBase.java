// Common ground of the desktop services: a table of platform-side method names to handlers, and the
// value-string forms of arguments and results (strings as JSON literals, numbers and bools as text,
// records and lists as JSON, host callbacks as reference records).
package com.kv.orlix.desktop;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

abstract class ServiceBase implements DesktopService {
  interface Handler {
    String handle(String[] args) throws Exception;
  }

  final String name;
  final PlatformLink link;
  private final Map<String, Handler> methods = new HashMap<>();

  ServiceBase(String name, PlatformLink link) {
    this.name = name;
    this.link = link;
  }

  void on(String method, Handler h) {
    methods.put(method, h);
  }

  /** A method that only reports its call to the events file. */
  void recorded(String method) {
    on(method, args -> {
      record(method, args);
      return null;
    });
  }

  void record(String method, String[] args) {
    List<Object> decoded = new ArrayList<>();
    for (String a : args) decoded.add(decodeForRecord(a));
    EventsFile.append(name, method, decoded);
  }

  // Value strings are JSON or plain numbers/bools; anything else is kept as its text.
  private static Object decodeForRecord(String a) {
    if (a == null) return null;
    try {
      return Json.parse(a);
    } catch (IllegalArgumentException e) {
      if (a.equalsIgnoreCase("true") || a.equalsIgnoreCase("false")) return Boolean.valueOf(a.toLowerCase());
      return a;
    }
  }

  @Override
  public String invoke(String method, String[] args) throws Exception {
    Handler h = methods.get(method);
    if (h == null) {
      throw new NoSuchMethodException(name + " has no method \"" + method + "\"; known: " + methods.keySet());
    }
    return h.handle(args == null ? new String[0] : args);
  }

  static String arg(String[] args, int i) {
    if (i >= args.length) throw new IllegalArgumentException("missing argument " + i + " of " + Arrays.toString(args));
    return args[i];
  }

  static String str(String[] args, int i) {
    return Json.parseString(arg(args, i));
  }

  static boolean bool(String[] args, int i) {
    return arg(args, i).trim().equalsIgnoreCase("true");
  }

  static long num(String[] args, int i) {
    return Long.parseLong(arg(args, i).trim());
  }

  static Map<String, Object> obj(String[] args, int i) {
    String a = arg(args, i);
    return a == null || a.equals("null") ? new java.util.LinkedHashMap<>() : Json.parseObject(a);
  }

  HostRef host(String[] args, int i) {
    return HostRef.parse(link, arg(args, i));
  }

  static String quote(String s) {
    return Json.quote(s);
  }

  static String bool(boolean b) {
    return b ? "true" : "false";
  }

  /** The reference record of a platform object, entered in the platform reference table. */
  String refOf(DesktopService platformObject) {
    return "{\"__ref\":" + link.ref(platformObject) + ",\"__type\":\"remotePlatform\"}";
  }

  String success(String valueString) {
    return refOf(DesktopAwaitable.success(link, valueString));
  }

  String failure(int code, String msg) {
    return refOf(DesktopAwaitable.failure(link, code, msg));
  }
}
