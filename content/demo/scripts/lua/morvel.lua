-- morvel: the binding module. Ties a view-model (an observable Lua table) to the adapters of a
-- view. new(vmName) requires the view-model module vmName and returns attach(view); attach binds
-- every adapter of the view by its BindTo path and returns the detach function that undoes it.
-- The view-model API (observable, list, paths, handlers) is described in docs/binding.md.

local M = {}

-- Observable tables -------------------------------------------------------------------------------

local STORE, WATCHERS, KIND = {}, {}, {}  -- private keys of the proxies' metatables
local LENGTH = {}                         -- the watcher key of a list's length
local ANY = {}                            -- the watcher key of any assignment to a table's keys
local liveWatchers, liveViews, liveAdapters = 0, 0, 0

local function meta(t)
  local mt = getmetatable(t)
  if type(mt) == "table" and rawget(mt, KIND) then return mt end
  return nil
end

local function isObservable(t) return type(t) == "table" and meta(t) ~= nil end
local function isList(t)
  local mt = type(t) == "table" and meta(t)
  return mt and mt[KIND] == "list" or false
end

local function notify(mt, key)
  local watchers = mt[WATCHERS]
  local list = watchers and watchers[key]
  if not list then return end
  -- Copy first: a watcher may add or remove watchers. A binding reuses its tokens when it is bound
  -- again, so a token counts only if it was not removed and installed anew meanwhile (its serial).
  local copy = {}
  for token, fn in pairs(list) do copy[#copy + 1] = { token, fn, token.serial } end
  for _, entry in ipairs(copy) do
    local token = entry[1]
    if list[token] and token.serial == entry[3] then entry[2]() end
  end
end

-- Empty tables kept for reuse. A recycled list row drops its watchers and installs new ones on every
-- move, and the tables that hold them would otherwise be garbage each time; collecting garbage costs
-- in proportion to the whole heap, which a large view-model makes large. Only empty tables are kept,
-- and only a few, so the pool costs nothing a closed view would leave behind.
local spare, spareCount = {}, 0
local MAX_SPARE = 64

local function takeTable()
  if spareCount == 0 then return {} end
  local t = spare[spareCount]
  spare[spareCount] = nil
  spareCount = spareCount - 1
  return t
end

local function giveTable(t)
  if spareCount < MAX_SPARE then
    spareCount = spareCount + 1
    spare[spareCount] = t
  end
end

-- Installs fn under token (a table unique to this watcher) for key of the observable behind mt.
-- The watcher tables exist only while something watches, so a view-model whose views have closed is
-- back to its own size, however many of its records were once shown.
local function addWatcher(mt, key, token, fn)
  local watchers = mt[WATCHERS]
  if not watchers then
    watchers = takeTable()
    mt[WATCHERS] = watchers
  end
  local list = watchers[key]
  if not list then
    list = takeTable()
    watchers[key] = list
  end
  list[token] = fn
  if token.serial then token.serial = token.serial + 1 end
  liveWatchers = liveWatchers + 1
end

local function removeWatcher(mt, key, token)
  local watchers = mt[WATCHERS]
  local list = watchers and watchers[key]
  if not list or list[token] == nil then return end
  list[token] = nil
  liveWatchers = liveWatchers - 1
  if next(list) == nil then
    watchers[key] = nil
    giveTable(list)
    if next(watchers) == nil then
      mt[WATCHERS] = false
      giveTable(watchers)
    end
  end
end

-- Calls fn() whenever key of the observable t is assigned a different value; returns unwatch.
function M.watch(t, key, fn)
  local mt = meta(t)
  if not mt then error("morvel.watch needs an observable table", 2) end
  local token = {}
  addWatcher(mt, key, token, fn)
  local done = false
  return function()
    if done then return end
    done = true
    removeWatcher(mt, key, token)
  end
end

-- Watchers installed and not yet removed, over every observable (for leak checks).
function M.watcherCount() return liveWatchers end
-- Views attached and not yet detached, and the adapters those bindings drive (for leak checks).
function M.viewCount() return liveViews end
function M.boundCount() return liveAdapters end

-- The metamethods are shared by every proxy (each finds its store through its metatable), so a
-- record of a large view-model costs three tables and nothing more for the collector to walk.
local function proxyIndex(proxy, k)
  local mt = getmetatable(proxy)
  local v = mt[STORE][k]
  if v == nil and mt[KIND] == "list" then return M.listMethods[k] end
  return v
end

local function proxyNewIndex(proxy, k, v)
  local mt = getmetatable(proxy)
  local store = mt[STORE]
  if rawequal(store[k], v) then return end
  store[k] = v
  notify(mt, k)
  notify(mt, ANY)
end

local function proxyLen(proxy) return #getmetatable(proxy)[STORE] end
local function proxyPairs(proxy) return next, getmetatable(proxy)[STORE], nil end

local function makeProxy(kind, data)
  local store = {}
  for k, v in pairs(data or {}) do store[k] = v end
  local mt = {
    [KIND] = kind, [STORE] = store, [WATCHERS] = false,
    __index = proxyIndex, __newindex = proxyNewIndex, __len = proxyLen, __pairs = proxyPairs,
  }
  return setmetatable({}, mt)
end

-- An observable table: assignments to its keys notify the bindings that read them.
function M.observable(data)
  if isObservable(data) then return data end
  return makeProxy("table", data)
end

-- An observable list: items by number from 1, add/insert/remove notify the bindings of the list.
function M.list(items)
  if isList(items) then return items end
  return makeProxy("list", items)
end

M.isObservable = isObservable
M.isList = isList

local function listStore(self)
  local mt = meta(self)
  if not mt or mt[KIND] ~= "list" then error("list method called on something that is not a morvel list", 3) end
  return mt[STORE], mt
end

M.listMethods = {
  -- Appends item; returns its number.
  add = function(self, item)
    local store, mt = listStore(self)
    store[#store + 1] = item
    notify(mt, #store)
    notify(mt, LENGTH)
    return #store
  end,
  -- Puts item at number i, moving later items up.
  insert = function(self, i, item)
    local store, mt = listStore(self)
    table.insert(store, i, item)
    for k = i, #store do notify(mt, k) end
    notify(mt, LENGTH)
  end,
  -- Removes and returns the item at number i (the last one by default).
  remove = function(self, i)
    local store, mt = listStore(self)
    local n = #store
    i = i or n
    if n == 0 then return nil end
    local item = table.remove(store, i)
    for k = i, n do notify(mt, k) end
    notify(mt, LENGTH)
    return item
  end,
  clear = function(self)
    local store, mt = listStore(self)
    local n = #store
    for k = n, 1, -1 do store[k] = nil end
    for k = 1, n do notify(mt, k) end
    notify(mt, LENGTH)
  end,
  len = function(self) return #listStore(self) end,
}

-- Paths ---------------------------------------------------------------------------------------------

local BYTE_DOT, BYTE_OPEN, BYTE_0, BYTE_9 = 46, 91, 48, 57

-- The number between the brackets at i and j: plain digits are read in place, so a row's path makes
-- no string of its number; any other form goes through tonumber as written.
local function indexAt(path, i, j)
  if j - i > 1 and j - i <= 16 then
    local number = 0
    for k = i + 1, j - 1 do
      local b = path:byte(k)
      if b < BYTE_0 or b > BYTE_9 then return math.tointeger(tonumber(path:sub(i + 1, j - 1))) end
      number = number * 10 + (b - BYTE_0)
    end
    return number
  end
  return math.tointeger(tonumber(path:sub(i + 1, j - 1)))
end

-- Fills segs with the segments of path and returns their count; entries past it are cleared, so a
-- binding parses each new path into the table it already has. Names come out as strings the
-- view-model's own keys keep alive, so this makes nothing new for the collector.
local function parseInto(path, segs, level)
  local count, i, n = 0, 1, #path
  while i <= n do
    local c = path:byte(i)
    if c == BYTE_DOT then
      i = i + 1
    elseif c == BYTE_OPEN then
      local j = path:find("]", i, true)
      local number = j and indexAt(path, i, j)
      if not number then error("bad bind path '" .. path .. "': expected [number] at " .. i, level + 1) end
      count = count + 1
      segs[count] = number
      i = j + 1
    else
      local j = path:find("[%.%[]", i) or (n + 1)
      count = count + 1
      segs[count] = path:sub(i, j - 1)
      i = j
    end
  end
  for k = count + 1, #segs do segs[k] = nil end
  return count
end

-- "a.b", "a[3]", "a[3].b" → { "a", "b" }, { "a", 3 }, { "a", 3, "b" }
function M.parsePath(path)
  local segs = {}
  parseInto(path, segs, 2)
  return segs
end

local function resolve(node, segs, upto)
  for i = 1, upto or #segs do
    if type(node) ~= "table" then return nil end
    node = node[segs[i]]
  end
  return node
end

-- Whether a list holds plain values (numbers, strings) rather than records.
local function holdsScalars(list)
  local first = list[1]
  return first ~= nil and type(first) ~= "table"
end

-- A path watch calls onChange() whenever any table along its segments changes the key the path goes
-- through, and for the datum at the end: when it is a list, when items are added or removed (and when
-- an item is replaced, for a list of plain values); when it is an observable table, when any key is
-- assigned. It is a record of the binding that owns it (fields segs, count, onChange), reused with
-- its level records, tokens and closures every time that binding is made again.
local teardown, install

local function levelOf(w, level)
  local lv = w.levels[level]
  if lv then return lv end
  lv = { serial = 0, mt = false, holder = false, key = false }
  lv.fn = function()
    teardown(w, level + 1)
    install(w, level + 1, lv.holder[lv.key])
    w.onChange()
  end
  w.levels[level] = lv
  return lv
end

teardown = function(w, from)
  local tail = w.tailMt
  if tail then
    if w.tailLength then removeWatcher(tail, LENGTH, w.lengthToken) end
    if w.tailAny then removeWatcher(tail, ANY, w.anyToken) end
    w.tailMt = false
  end
  local levels = w.levels
  for level = w.installed, from, -1 do
    local lv = levels[level]
    if lv.mt then
      removeWatcher(lv.mt, lv.key, lv)
      lv.mt, lv.holder, lv.key = false, false, false
    end
  end
  if w.installed >= from then w.installed = from - 1 end
end

install = function(w, from, node)
  local segs = w.segs
  for level = from, w.count do
    local mt = type(node) == "table" and meta(node)
    if not mt then return end
    local lv = levelOf(w, level)
    local key = segs[level]
    lv.mt, lv.holder, lv.key = mt, node, key
    addWatcher(mt, key, lv, lv.fn)
    w.installed = level
    node = node[key]
  end
  local mt = type(node) == "table" and meta(node)
  if not mt then return end
  w.tailMt = mt
  if mt[KIND] == "list" then
    w.tailLength = true
    addWatcher(mt, LENGTH, w.lengthToken, w.onChange)
    w.tailAny = holdsScalars(node)
  else
    w.tailLength = false
    w.tailAny = true
  end
  if w.tailAny then addWatcher(mt, ANY, w.anyToken, w.onChange) end
end

-- Binding ---------------------------------------------------------------------------------------------

local function readBindTo(object) return object.BindTo end

-- Whether a host adapter is still there (a destroyed one raises on every access). A binding keeps
-- the path it read, so reading it again finds that string and makes none.
local function alive(object)
  if not object then return false end
  return (pcall(readBindTo, object))
end

-- What a consumer is shown. The host reads plain Lua values only (a proxy's entries are invisible
-- to it), so observables are copied: a list of records becomes the numbers of its items {1, ..., n}
-- (list adapters read only the count), a list of plain values the values themselves (arrays of int or
-- string), an observable table a plain table of its entries (maps from string to number or string),
-- converted in turn. A plain sequence of tables is shown as item numbers as well.
local MAX_DEPTH = 16

local function numbers(n)
  local out = {}
  for i = 1, n do out[i] = i end
  return out
end

local function plain(value, depth)
  if type(value) ~= "table" or depth > MAX_DEPTH then return value end
  if isList(value) then
    local n = #value
    if n > 0 and not holdsScalars(value) then return numbers(n) end
    local out = {}
    for i = 1, n do out[i] = value[i] end
    return out
  end
  if isObservable(value) then
    local out = {}
    for k, v in pairs(value) do out[k] = plain(v, depth + 1) end
    return out
  end
  local n = #value
  if n > 0 and type(value[1]) == "table" then return numbers(n) end
  return value
end

local function shown(value) return plain(value, 1) end
M.shown = shown

local function viewBindingOf(view) return view:GetComponent("ViewBinding") end

-- The view's adapters by role; collected into roles, the binding state's own three lists.
local function adaptersOf(view, roles)
  local ok, binding = pcall(viewBindingOf, view)
  if ok and binding ~= nil then return binding:GetAdapters() end
  Host.Morvel.WexelAdapter.Collector.CollectInto(view, roles)
  return roles
end

-- A view's bindings are records kept with the view's binding state, and a detached view's state goes
-- back to a small pool: a recycled list row is detached and attached again on every move, and each
-- time makes the same records, watcher tokens and closures, which the next attach reuses instead of
-- leaving them to the collector. A record reads its view's state and its own fields rather than
-- capturing them, so its closures are made once. A pooled state holds no adapter and no view-model.
local CONSUMER, PRODUCER, EMITTER = 1, 2, 3
local spareViews, MAX_SPARE_VIEWS = {}, 16

local function assign(holder, key, value) holder[key] = value end

local function newRecord(view)
  local rec = {
    view = view, kind = 0, adapter = false, id = 0, path = false, segs = {}, count = 0,
    -- the path watch of a consumer (see install)
    levels = {}, installed = 0, tailMt = false, tailLength = false, tailAny = false,
    lengthToken = { serial = 0 }, anyToken = { serial = 0 },
  }
  rec.onChange = function()
    if view.quiet[rec.id] or not alive(rec.adapter) then return end
    local value = resolve(view.vm, rec.segs, rec.count)
    if value ~= nil then rec.adapter.Value = shown(value) end
  end
  return rec
end

local function producerFn(rec)
  local fn = rec.onValueChange
  if fn then return fn end
  local view = rec.view
  fn = function(value)
    local segs, count = rec.segs, rec.count
    local holder = resolve(view.vm, segs, count - 1)
    if type(holder) ~= "table" then return end
    local id = rec.id
    view.quiet[id] = true
    local ok, err = pcall(assign, holder, segs[count], value)
    view.quiet[id] = nil
    if not ok then error(err, 0) end
  end
  rec.onValueChange = fn
  return fn
end

local function emitterFn(rec)
  local fn = rec.onAction
  if fn then return fn end
  local view = rec.view
  fn = function(...)
    local segs, count = rec.segs, rec.count
    local holder = resolve(view.vm, segs, count - 1)
    local handler = type(holder) == "table" and holder[segs[count]] or nil
    if type(handler) == "function" then return handler(holder, ...) end
  end
  rec.onAction = fn
  return fn
end

-- The next record of the view being bound, for adapter with the bind path path.
local function nextRecord(view, kind, adapter, path)
  local n = view.count + 1
  local rec = view.records[n]
  if not rec then
    rec = newRecord(view)
    view.records[n] = rec
  end
  if not rawequal(rec.path, path) then
    rec.path = false  -- a path that fails to parse leaves no segments that pass for the old ones
    rec.count = parseInto(path, rec.segs, 2)
  end
  rec.kind, rec.adapter, rec.path = kind, adapter, path
  view.count = n
  return rec
end

local function release(view)
  if not view.attached then return end
  view.attached = false
  liveViews = liveViews - 1
  liveAdapters = liveAdapters - view.count
  local records = view.records
  for i = view.count, 1, -1 do
    local rec = records[i]
    local adapter = rec.adapter
    if rec.kind == CONSUMER then
      teardown(rec, 1)
    elseif rec.kind == PRODUCER then
      if alive(adapter) then adapter.OnValueChange = nil end
    elseif alive(adapter) then
      adapter.OnAction = nil
    end
    rec.adapter = false
  end
  view.vm = false
  view.count = 0
  for _, list in ipairs(view.roles) do
    for i = #list, 1, -1 do list[i] = nil end
  end
  if #spareViews < MAX_SPARE_VIEWS then spareViews[#spareViews + 1] = view end
end

local function newView()
  -- Adapters (by instance id: one object may arrive as several script values) whose own report is
  -- being stored, so it is not written back to them.
  local view = { vm = false, roles = {}, records = {}, count = 0, quiet = {}, attached = false }
  -- The view's detach function. The context that attached the view calls it once; the state is
  -- reused only after that call.
  view.detach = function() release(view) end
  return view
end

local function bindView(vm, view)
  local state = table.remove(spareViews) or newView()
  local roles = adaptersOf(view, state.roles)
  state.vm = vm

  for _, adapter in ipairs(roles[1] or {}) do
    local path = adapter.BindTo
    if path ~= nil and path ~= "" then
      local rec = nextRecord(state, CONSUMER, adapter, path)
      rec.id = adapter:GetInstanceID()
      rec.onChange()
      install(rec, 1, vm)
    end
  end

  for _, adapter in ipairs(roles[2] or {}) do
    local path = adapter.BindTo
    if path ~= nil and path ~= "" then
      local rec = nextRecord(state, PRODUCER, adapter, path)
      rec.id = adapter:GetInstanceID()
      adapter.OnValueChange = producerFn(rec)
    end
  end

  for _, adapter in ipairs(roles[3] or {}) do
    local path = adapter.BindTo
    if path ~= nil and path ~= "" then
      local rec = nextRecord(state, EMITTER, adapter, path)
      adapter.OnAction = emitterFn(rec)
    end
  end

  state.attached = true
  liveViews = liveViews + 1
  liveAdapters = liveAdapters + state.count
  return state.detach
end

-- The host's entry: the attach function for the view-model module vmName.
function M.new(vmName)
  local vm = require(vmName)
  if type(vm) ~= "table" then
    error("view-model module '" .. tostring(vmName) .. "' must return a table, got " .. type(vm), 2)
  end
  if not isObservable(vm) then
    -- Later requires must see the table the bindings watch.
    vm = M.observable(vm)
    package.loaded[vmName] = vm
  end
  return function(view) return bindView(vm, view) end
end

return M
