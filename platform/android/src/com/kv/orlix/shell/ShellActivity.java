// The activity as the older transport sees it: "invoke", "consume" and "unref" as instance methods
// that lead to the same platform side as the adapter class's static ones.
package com.kv.orlix.shell;

import com.kv.orlix.cross.zorbin.PlatformMessage;
import com.kv.orlix.cross.zorbin.ZorbinCrossAdapter;

public final class ShellActivity {
  public String[] invoke(long ref, String funcName, String[] args) throws Exception {
    return ZorbinCrossAdapter.invoke(ref, funcName, args);
  }

  public PlatformMessage consume() {
    return ZorbinCrossAdapter.consume();
  }

  public void unref(long ref) {
    ZorbinCrossAdapter.unref(ref);
  }
}
