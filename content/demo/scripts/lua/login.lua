-- The demo's login view: greets the player in their language, signs in as the desktop guest through
-- the SDK manager, then tours the views below in order; each hands on to the next when it is done and
-- the last one ends the demo run.
local I18n = Host.I18nManager
local Debug = Host.Engine.Debug
local SceneManager = Host.Engine.SceneManager
local vm = require 'LoginVM'
local tour = require 'tour'

-- The tour, in order: a view's name (the name it reports to tour.done) and how to open it.
local VIEWS = {
  {name = "shop", open = function() SceneManager.LoadScene("Shop", Host.Engine.LoadSceneMode.Additive) end},
  {name = "chat", open = function() require('ChatView').open(function() tour.done("chat") end) end},
  {name = "dresser", open = function() dresser:SetActive(true) end},
}

local function show(widget, text)
  local label = widget:GetComponent("Text")
  if label then label.text = text end
end

local function finish(code)
  Host.Engine.Application.Quit(code)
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
    require 'hold'(function() tour.start(VIEWS) end)
  end, function(err)
    Debug.LogError("login failed: " .. tostring(err))
    finish(1)
  end)
end
