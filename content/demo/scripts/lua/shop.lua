-- The shop: the goods list with its tabs, search field, sort drop-down and quantity slider, bound to
-- ShopVM, and its first tutorial step, the guide mask over the first row's buy button, letting taps
-- through only there. In the demo tour it then goes through a few purchases itself, logging each,
-- closes and hands on to the next view.
local Debug = Host.Engine.Debug
local Vector2 = Host.Engine.Vector2
local tour = require 'tour'
local vm = require 'ShopVM'

local ROW_PITCH = 100

local function row(child) return goods.transform:GetChild(child).gameObject end
local function buyButton(child) return row(child).transform:Find("Buy"):GetComponent("Button") end

-- Scrolls the list so that row n (from 1) is the first one shown; the list follows in that frame.
local function scrollTo(n) goods.transform.anchoredPosition = Vector2.New(0, (n - 1) * ROW_PITCH) end

local function showTutorial()
  local guide = guideMask:GetComponent("Guide")
  guide.target = row(0).transform:Find("Buy").gameObject
  guideMask:GetComponent("EventPermeate").OnAction = function()
    Debug.Log("tutorial: the tap went through the guide to the buy button")
  end
  guide:Show()
  Debug.Log("tutorial: guide mask over " .. guide.target.name .. " of row 1")
end

local function closeTutorial() guideMask:SetActive(false) end

-- The tour's purchases, one step a frame, so the list has laid out its rows before each.
local steps = {
  function()
    buyButton(0).onClick:Invoke()
    closeTutorial()
  end,
  function()
    scrollTo(5000)
  end,
  function()
    quantity:GetComponent("Slider").value = 3
    buyButton(0).onClick:Invoke()
  end,
  function()
    search:GetComponent("InputField").text = "potion 12"
    Debug.Log("shop: searched \"potion 12\": " .. vm.countText)
  end,
  function()
    sort:GetComponent("Dropdown").value = 3
    Debug.Log("shop: sorted by " .. vm.sortNames[vm.sort + 1] .. ", first " .. vm.items[1].name)
    buyButton(0).onClick:Invoke()
  end,
  function()
    search:GetComponent("InputField").text = ""
    tabs.transform:Find("Buttons"):Find("Tab_Shields"):GetComponent("Button").onClick:Invoke()
    Debug.Log("shop: tab " .. vm.tab .. ": " .. vm.countText)
  end,
}

local frames = 0

function start()
  quantity:GetComponent("Slider").onValueChanged:AddListener(function(value) vm:setQuantity(value) end)
  view:GetComponent("MyLuaBehaviour"):Attach()
  Debug.Log("shop: " .. vm.countText)
end

function update()
  frames = frames + 1
  if frames == 1 then showTutorial() end
  if not tour.running() or frames < 2 then return end
  local step = steps[frames - 1]
  if step then
    step()
  elseif frames - 1 == #steps + 1 then
    Host.Engine.Object.Destroy(view.transform.root.gameObject)
    tour.done("shop")
  end
end
