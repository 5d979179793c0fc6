// The demo's shop driven through `gameshell script` on the demo package, packed by the test as the
// packer packs it: a player scrolls the 10,000 goods, searches, changes the order and buys, and what
// the rows show and what the view-model received come back on the script's output.
#include <string>

#include "DemoPackageFixture.h"

namespace {

class DemoShop : public DemoPackageTest {
 protected:
  // Runs a fixture script of tests/fixtures/app on the package.
  int Script(const std::string& fixture) {
    return RunScriptFile(std::string(SHELL_SOURCE_DIR) + "/tests/fixtures/app/" + fixture);
  }
};

TEST_F(DemoShop, APlayerScrollsSearchesSortsAndBuysAndTheRowReachesTheViewModel) {
  ASSERT_EQ(Script("shop_player.lua"), 0) << output;
  // One line per step, in order. Prices are (37 n mod 500) + 10 gold; kinds go sword, shield, potion.
  const char* const expected[] = {
      "opened: 10000 of 10000 goods; rows 6; first sword 1 | 47 gold",
      // Row 5000 at the top of the window: the six recycled rows show 5000 to 5005.
      "scrolled: first shield 5000 | 10 gold; last sword 5005 | 195 gold",
      "searched: 39 of 10000 goods; first shield 50 | 360 gold",
      "sorted: price: high to low; first shield 5027 | 509 gold; second shield 5054 | 508 gold",
      // Row 1 of the searched and sorted list is good 5027.
      "bought: good 5027; bought 1 x shield 5027",
      // Back to the whole catalogue, four at a time: the button on row 5000 buys good 5000.
      "bought: good 5000; bought 4 x shield 5000",
  };
  size_t from = 0;
  for (const char* line : expected) {
    const size_t at = output.find(std::string(line) + "\n", from);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\nin:\n" << output;
    from = at;
  }
}

}  // namespace
