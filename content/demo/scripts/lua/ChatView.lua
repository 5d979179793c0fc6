-- The demo's chat view over the chat room whose address is the setting "chatServer"
-- (docs/chat-protocol.md): the view is built from views/ChatView.prefab.json and bound to ChatVM.
-- It joins, shows the latest page, appends every live message, loads the page before the oldest
-- shown when the list is pulled beyond its top, and sends what is typed. The demo run types one
-- line itself, waits for it to come back, pulls one older page and then hands over to `after`.
local json = require 'json'
local vm = require 'ChatVM'
local Debug = Host.Engine.Debug

local M = {}

local PAGE = 20
local NAME = "guest"
-- The line the demo run types: an emoji tag and rich text, as players write them.
M.DEMO_LINE = "hello from the demo #3 <b>bold</b>"

-- Pieces of at most 1024 bytes arrive; every message of the room ends with a line feed.
local function lineReader(onMessage)
  local pending = ""
  return function(piece)
    pending = pending .. piece
    while true do
      local stop = pending:find("\n", 1, true)
      if not stop then return end
      local line = pending:sub(1, stop - 1)
      pending = pending:sub(stop + 1)
      local ok, message = pcall(json.decode, line)
      if ok and type(message) == "table" then
        onMessage(message)
      else
        Debug.LogError("chat: unreadable message from the room: " .. tostring(message))
      end
    end
  end
end

-- Emoji objects below `transform` that are shown, and how many of them run a controller: an emoji
-- whose number has no controller in the content stays still.
local function countFaces(transform)
  local shown, running = 0, 0
  local function walk(t)
    for i = 0, t.childCount - 1 do
      local child = t:GetChild(i)
      local object = child.gameObject
      if object.activeInHierarchy then
        local animator = object:GetComponent("Animator")
        if animator ~= nil then
          shown = shown + 1
          if animator.runtimeAnimatorController ~= nil then running = running + 1 end
        end
        walk(child)
      end
    end
  end
  walk(transform)
  return shown, running
end

-- Builds the view under `parent` (the main canvas by default) and connects it. `after` runs once,
-- when the demo run is through with the view or the room cannot be reached.
function M.open(after, parent)
  local done = false
  local function finish()
    if done then return end
    done = true
    if after then after() end
  end

  local url = Host.Engine.Application.GetSetting("chatServer")
  if url == nil or url == "" then
    Debug.Log("chat: no chat room address (setting chatServer); the chat view is skipped")
    return finish()
  end
  local template = Host.Engine.Resources.Load("views/ChatView.prefab.json", "ObjectTemplate")
  if template == nil then
    Debug.LogError("chat: the chat view template views/ChatView.prefab.json is missing")
    return finish()
  end
  parent = parent or Host.Engine.GameObject.Find("MainCanvas").transform
  local view = Host.Engine.Object.Instantiate(template, parent)
  M.view = view
  Host.ContextManager.Get("ChatVM"):Attach(view)
  local loading = view.transform:Find("Loading").gameObject
  local field = view.transform:Find("Input").gameObject:GetComponent("InputField")
  local sendButton = view.transform:Find("Send").gameObject:GetComponent("Button")

  local net = Host.Net.Instance
  if net == nil then net = Host.Engine.GameObject("Net"):AddComponent("Net") end
  local function send(request) net:WebSocketSend(json.encode(request)) end

  local oldest, more, asking = nil, false, false
  local firstPage = true
  local typed = nil

  local function older()
    if asking or not more or oldest == nil then return end
    asking = true
    loading:SetActive(true)
    send { type = "history", before = oldest, limit = PAGE }
  end
  vm.room = {
    send = function(text) send { type = "send", text = text } end,
    older = older,
  }

  local joined = false
  local handlers = {}
  function handlers.joined(message)
    if joined then return end
    joined = true
    Debug.Log("chat: joined as " .. message.name .. ", newest message " .. tostring(message.newest))
    asking = true
    send { type = "history", before = 0, limit = PAGE }
  end
  function handlers.history(message)
    asking = false
    loading:SetActive(false)
    local page = message.messages or {}
    more = message.more == true
    if #page > 0 then oldest = page[1].id end
    if firstPage then
      firstPage = false
      local faces = 0
      for _, m in ipairs(page) do
        vm.messages:add(vm.entry(m))
        for _ in tostring(m.text):gmatch("#%d+") do faces = faces + 1 end
      end
      Debug.Log("chat: " .. #page .. " messages shown with " .. faces .. " emoji")
      -- The list lays its rows out, then each text places its emoji a frame after its mesh.
      net:StartCoroutine(function()
        for _ = 1, 3 do coroutine.yield() end
        local shown, running = countFaces(view.transform)
        Debug.Log("chat: " .. shown .. " emoji on screen, " .. running .. " of them animated")
      end)
      -- The demo run types a line and sends it, as a player would.
      typed = M.DEMO_LINE
      field.text = typed
      sendButton.onClick:Invoke()
    else
      for i = #page, 1, -1 do vm.history:add(vm.entry(page[i])) end
      Debug.Log("chat: " .. #page .. " older messages loaded above")
      finish()
    end
  end
  function handlers.message(message)
    local m = message.message
    vm.messages:add(vm.entry(m))
    if typed ~= nil and m.from == NAME and m.text == typed then
      typed = nil
      Debug.Log("chat: our message came back as number " .. tostring(m.id))
      -- The demo run pulls the list beyond its top once, for the page before.
      if more then vm:onChat("up") else finish() end
    end
  end
  function handlers.error(message)
    Debug.LogError("chat: the room refused a request: " .. tostring(message.reason))
  end

  local read = lineReader(function(message)
    local handler = handlers[message.type]
    if handler then handler(message) end
  end)
  net:NewWebSocket(url, { AppId = "demo", ServerId = "1", Token = NAME }, function(data, status)
    if status ~= "success" then
      Debug.Log("chat: the connection to the room ended: " .. tostring(data))
      return finish()
    end
    if data == nil or data == "" then return end
    read(data)
  end)
  -- Nothing tells a script that the connection has opened, and a message sent before that is
  -- dropped: the join is repeated a few times a second until the room answers it.
  net:StartCoroutine(function()
    while not joined and not done do
      send { type = "join", name = NAME }
      coroutine.yield(Host.Engine.WaitForSeconds(0.25))
    end
  end)
  return view
end

return M
