// Publishes the current activity the way the engine's player class does on a phone, for the older
// transport that calls the bridge's operations on the activity object.
package com.kv.orlix.shell;

public final class ShellPlayer {
  public static ShellActivity currentActivity = new ShellActivity();

  private ShellPlayer() {}
}
