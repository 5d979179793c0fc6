-- The demo's login view: greets the player in their language, signs in as the desktop guest through
-- the SDK manager, opens the shop's first tutorial step, then the avatar dresser (which ends the demo
-- run).
local I18n = Host.I18nManager
local Debug = Host.Engine.Debug
local vm = require 'LoginVM'

local function show(widget, text)
  local label = widget:GetComponent("Text")
  if label then label.text = text end
end

local function finish(code)
  Host.Engine.Application.Quit(code)
end

-- The shop's first tutorial step: the guide mask covers the shop and lets taps through only on the
-- buy button.
local function openTutorial()
  if not shop then return end
  shop:SetActive(true)
  local buy = shop.transform:Find("Buy").gameObject
  buy:GetComponent("Button").onClick:AddListener(function() Debug.Log("shop: buy pressed") end)
  local mask = shop.transform:Find("GuideMask").gameObject
  mask:GetComponent("EventPermeate").OnAction = function()
    Debug.Log("tutorial: the tap went through the guide to the buy button")
  end
  local guide = mask:GetComponent("Guide")
  guide:Show()
  Debug.Log("tutorial: guide mask over " .. guide.target.name)
end

function start()
  if Host.Engine.Application.systemLanguage ~= "ChineseSimplified" then Host._G.Lang = "EN" end
  vm.title = I18n.GetI18nString("login", "欢迎来到演示")
  show(title, vm.title)
  Debug.Log("login view shown: " .. vm.title)

  local sdk = Host.SDKManager
  if not sdk then
    Debug.Log("login: no SDK manager in this build; the demo ends here")
    finish(0)
    return
  end
  sdk.Login("guest", function(user)
    local who = user.IsTourist and "guest" or (user.ServiceProvider or "player")
    vm:onLoggedIn(who, tostring(user.UID or ""))
    local line = I18n.GetI18nString("login", "已登录：") .. vm.user.name
    show(status, line)
    Debug.Log("logged in as " .. vm.user.name .. " " .. vm.user.id .. " through " ..
      tostring(user.ServiceProvider))
    require 'hold'(function() openTutorial() if dresser then dresser:SetActive(true) else finish(0) end end)
  end, function(err)
    Debug.LogError("login failed: " .. tostring(err))
    finish(1)
  end)
end
