-- The shop's view-model: a catalogue of 10,000 goods of three kinds, and the list the shop shows of
-- them, narrowed by the chosen tab and the name being searched and put in the chosen order; the
-- quantity to buy; and what was bought last. The list rows, the tab panel, the search field, the
-- sort drop-down and the quantity slider are bound to it through morvel.
local morvel = require 'morvel'
local Debug = Host.Engine.Debug

local GOODS = 10000
local KINDS = {"sword", "shield", "potion"}
local SORTS = {"catalogue", "name", "price: low to high", "price: high to low"}
local MAX_QUANTITY = 10

-- The catalogue is kept plain for filtering and sorting; the shown records are the observables the
-- rows bind to, one per good, shared by every list the shop shows.
local catalogue, records = {}, {}
for n = 1, GOODS do
  local kind = (n - 1) % #KINDS + 1
  local good = {id = n, kind = kind, name = KINDS[kind] .. " " .. n, price = (n * 37) % 500 + 10}
  catalogue[n] = good
  records[n] = morvel.observable {
    id = n,
    name = good.name,
    icon = tostring(kind - 1),
    price = tostring(good.price),
  }
end

local ORDER = {
  function(a, b) return a.id < b.id end,
  function(a, b) return a.name < b.name or (a.name == b.name and a.id < b.id) end,
  function(a, b) return a.price < b.price or (a.price == b.price and a.id < b.id) end,
  function(a, b) return a.price > b.price or (a.price == b.price and a.id < b.id) end,
}

local vm = morvel.observable {
  tab = 0,
  search = "",
  sort = 0,
  sortNames = SORTS,
  items = morvel.list {},
  countText = "",
  quantity = 1,
  maxQuantity = MAX_QUANTITY,
  quantityText = "1",
  status = "",
  bought = 0,
}

-- Rebuilds the shown list from the catalogue: the tab's kind (0: every kind), the search text
-- anywhere in the name (ignoring case), then the chosen order.
function vm:refresh()
  local words = string.lower(self.search or "")
  local kind = self.tab
  local shown = {}
  for _, good in ipairs(catalogue) do
    if (kind == 0 or good.kind == kind) and (words == "" or string.find(good.name, words, 1, true)) then
      shown[#shown + 1] = good
    end
  end
  table.sort(shown, ORDER[self.sort + 1] or ORDER[1])
  local list = {}
  for i, good in ipairs(shown) do list[i] = records[good.id] end
  self.items = morvel.list(list)
  self.countText = #list .. " of " .. GOODS .. " goods"
end

function vm:onTab(data) self.tab = tonumber(data[1]) or 0 end

function vm:setQuantity(value)
  local n = math.max(1, math.min(self.maxQuantity, math.floor(value + 0.5)))
  self.quantity = n
  self.quantityText = tostring(n)
end

-- A row's buy button reports the row it shows; the good is whatever the shown list holds there.
function vm:onBuy(data)
  local row = tonumber(data[1])
  local good = row and self.items[row]
  if not good then
    Debug.LogError("shop: no good at row " .. tostring(data[1]))
    return
  end
  self.bought = good.id
  self.status = "bought " .. self.quantity .. " x " .. good.name
  Debug.Log("shop: bought row " .. row .. ": " .. good.name .. " (good " .. good.id .. ") x " .. self.quantity ..
    " for " .. (tonumber(good.price) * self.quantity) .. " gold")
end

for _, key in ipairs({"tab", "search", "sort"}) do
  morvel.watch(vm, key, function() vm:refresh() end)
end
vm:refresh()

return vm
