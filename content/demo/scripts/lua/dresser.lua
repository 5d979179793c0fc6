-- The avatar dresser: two avatars and a row of part buttons. A press puts the part on both avatars,
-- so they always wear the same parts and share one built skin and texture. In the demo tour it
-- presses a few buttons itself, logs what the avatars share, and hands on.
local Debug = Host.Engine.Debug
local SkinManager = Host.SkinManager
local tour = require 'tour'

local outfit = {asset = "avatars/body", sex = "2", hair = "201", top = "1003"}
local avatars = {}
local frames = 0

local function copy(t)
  local c = {}
  for k, v in pairs(t) do c[k] = v end
  return c
end

local function report()
  local key = avatars[1].heldKey
  -- Looking a skin up takes a reference, so it is given straight back.
  local obj = SkinManager.GetSkin(key)
  local holders = obj and obj.refCount - 1 or 0
  if obj then SkinManager.Remove(key) end
  local shared = avatars[2].heldKey == key
  local line = "dresser: " .. key .. (shared and " shared by " or " not shared, ") .. holders .. " avatars, " ..
    #SkinManager.Keys() .. " skins cached"
  local label = keyLabel:GetComponent("Text")
  if label then label.text = key end
  Debug.Log(line)
end

local function dress()
  for _, spine in ipairs(avatars) do spine:UpdateSkin(copy(outfit)) end
end

local function press(name)
  if name == "Sex" then
    outfit.sex = outfit.sex == "2" and "1" or "2"
  else
    local slot, id = name:match("^Part_(.+)_(%d+)$")
    local slots = slot == "feet" and {"left_foot_2", "right_foot"} or {slot}
    for _, s in ipairs(slots) do
      -- Pressing what is worn takes it off.
      if outfit[s] == id then outfit[s] = nil else outfit[s] = id end
    end
  end
  dress()
  report()
end

function start()
  for _, go in ipairs({avatarA, avatarB}) do
    local spine = go:GetComponent("MySpine")
    spine.isPack = true
    table.insert(avatars, spine)
  end
  local row = parts.transform
  for i = 0, row.childCount - 1 do
    local button = row:GetChild(i).gameObject
    local name = button.name
    button:GetComponent("Button").onClick:AddListener(function() press(name) end)
  end
  -- Dressed before the avatars have started: they wear it from their start on.
  dress()
end

-- The demo tour: once the avatars have started, a few presses, then the next view.
function update()
  frames = frames + 1
  if frames ~= 2 or not tour.running() then return end
  report()
  for _, name in ipairs({"Part_hair_202", "Part_skirt_back_301", "Part_feet_401", "Sex", "Part_top_1004"}) do
    parts.transform:Find(name):GetComponent("Button").onClick:Invoke()
  end
  for _, spine in ipairs(avatars) do spine:SetAnimation("idle", true) end
  tour.done("dresser")
end
