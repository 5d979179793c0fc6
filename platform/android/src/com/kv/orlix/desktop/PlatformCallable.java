// A platform-side action or function handed to the host: the host runs it with "call".
package com.kv.orlix.desktop;

import java.util.function.Function;

final class PlatformCallable implements DesktopService {
  private final Function<String[], String> body;

  PlatformCallable(Function<String[], String> body) {
    this.body = body;
  }

  @Override
  public String invoke(String method, String[] args) {
    if (!method.equals("call")) throw new IllegalArgumentException("platform action has no method " + method);
    return body.apply(args);
  }
}
