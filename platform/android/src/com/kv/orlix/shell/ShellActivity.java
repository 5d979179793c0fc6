// The activity as the older transport sees it: "invoke", "consume" and "unref" as instance methods
// that lead to the same platform side as the adapter class's static ones. Scripts also ask the
// current activity to run its methods of one text argument by name (the host message relay); the
// desktop stand-in has "note" for that, which only keeps the request, and lets the host read back
// what reached it.
package com.kv.orlix.shell;

import com.kv.orlix.cross.zorbin.PlatformMessage;
import com.kv.orlix.cross.zorbin.ZorbinCrossAdapter;
import java.util.ArrayList;
import java.util.List;

public final class ShellActivity {
  private final List<String> notes = new ArrayList<>();

  public String[] invoke(long ref, String funcName, String[] args) throws Exception {
    return ZorbinCrossAdapter.invoke(ref, funcName, args);
  }

  public PlatformMessage consume() {
    return ZorbinCrossAdapter.consume();
  }

  public void unref(long ref) {
    ZorbinCrossAdapter.unref(ref);
  }

  /** Run by name from scripts; a null argument is kept as null, so the host's "" is seen as sent. */
  public synchronized void note(String argument) {
    notes.add(argument);
  }

  /** The arguments of every "note" so far, oldest first, and forgets them. */
  public synchronized String[] takeNotes() {
    String[] out = notes.toArray(new String[0]);
    notes.clear();
    return out;
  }
}
