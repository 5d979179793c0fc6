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
  -- Copy first: a watcher may add or remove watchers.
  local copy = {}
  for token, fn in pairs(list) do copy[#copy + 1] = { token, fn } end
  for _, entry in ipairs(copy) do
    if list[entry[1]] then entry[2]() end
  end
end

-- Calls fn() whenever key of the observable t is assigned a different value; returns unwatch.
function M.watch(t, key, fn)
  local mt = meta(t)
  if not mt then error("morvel.watch needs an observable table", 2) end
  -- The watcher tables exist only while something watches, so a view-model whose views have
  -- closed is back to its own size, however many of its records were once shown.
  local watchers = mt[WATCHERS]
  if not watchers then
    watchers = {}
    mt[WATCHERS] = watchers
  end
  local list = watchers[key]
  if not list then
    list = {}
    watchers[key] = list
  end
  local token = {}
  list[token] = fn
  liveWatchers = liveWatchers + 1
  local done = false
  return function()
    if done then return end
    done = true
    list[token] = nil
    liveWatchers = liveWatchers - 1
    if next(list) == nil and watchers[key] == list then
      watchers[key] = nil
      if next(watchers) == nil and mt[WATCHERS] == watchers then mt[WATCHERS] = false end
    end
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

-- "a.b", "a[3]", "a[3].b" → { "a", "b" }, { "a", 3 }, { "a", 3, "b" }
function M.parsePath(path)
  local segs, i, n = {}, 1, #path
  while i <= n do
    local c = path:sub(i, i)
    if c == "." then
      i = i + 1
    elseif c == "[" then
      local j = path:find("]", i, true)
      local number = j and math.tointeger(tonumber(path:sub(i + 1, j - 1)))
      if not number then error("bad bind path '" .. path .. "': expected [number] at " .. i, 2) end
      segs[#segs + 1] = number
      i = j + 1
    else
      local j = path:find("[%.%[]", i) or (n + 1)
      segs[#segs + 1] = path:sub(i, j - 1)
      i = j
    end
  end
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

-- Calls onChange() whenever any table along segs changes the key the path goes through, and for the
-- datum at the end: when it is a list, when items are added or removed (and when an item is
-- replaced, for a list of plain values); when it is an observable table, when any key is assigned.
-- Returns the unwatch function.
local function watchPath(root, segs, onChange)
  local unwatch = {}  -- unwatch[level]
  local tail          -- watcher of a list's length at the end of the path
  local function teardown(from)
    if tail then tail(); tail = nil end
    for level = #segs, from, -1 do
      if unwatch[level] then unwatch[level](); unwatch[level] = nil end
    end
  end
  local install
  install = function(from, node)
    for level = from, #segs do
      if not isObservable(node) then return end
      local holder = node
      unwatch[level] = M.watch(holder, segs[level], function()
        teardown(level + 1)
        install(level + 1, holder[segs[level]])
        onChange()
      end)
      node = holder[segs[level]]
    end
    if isList(node) then
      local length = M.watch(node, LENGTH, onChange)
      local items = holdsScalars(node) and M.watch(node, ANY, onChange) or nil
      tail = function()
        length()
        if items then items() end
      end
    elseif isObservable(node) then
      tail = M.watch(node, ANY, onChange)
    end
  end
  install(1, root)
  return function() teardown(1) end
end

-- Binding ---------------------------------------------------------------------------------------------

local function alive(object)
  if object == nil then return false end
  local ok = pcall(function() return object.BindTo end)
  return ok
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

local function adaptersOf(view)
  local ok, binding = pcall(function() return view:GetComponent("ViewBinding") end)
  if ok and binding ~= nil then return binding:GetAdapters() end
  return Host.Morvel.WexelAdapter.Collector.Collect(view)
end

local function bindView(vm, view)
  local roles = adaptersOf(view)
  local undo = {}
  local bound = 0
  -- Adapters (by instance id: one object may arrive as several script values) whose own report is
  -- being stored, so it is not written back to them.
  local quiet = {}

  for _, adapter in ipairs(roles[1] or {}) do
    local path = adapter.BindTo
    if path ~= nil and path ~= "" then
      local segs = M.parsePath(path)
      local id = adapter:GetInstanceID()
      local function write()
        if quiet[id] or not alive(adapter) then return end
        local value = resolve(vm, segs)
        if value ~= nil then adapter.Value = shown(value) end
      end
      write()
      undo[#undo + 1] = watchPath(vm, segs, write)
      bound = bound + 1
    end
  end

  for _, adapter in ipairs(roles[2] or {}) do
    local path = adapter.BindTo
    if path ~= nil and path ~= "" then
      local segs = M.parsePath(path)
      local id = adapter:GetInstanceID()
      adapter.OnValueChange = function(value)
        local holder = resolve(vm, segs, #segs - 1)
        if type(holder) ~= "table" then return end
        quiet[id] = true
        local ok, err = pcall(function() holder[segs[#segs]] = value end)
        quiet[id] = nil
        if not ok then error(err, 0) end
      end
      undo[#undo + 1] = function() if alive(adapter) then adapter.OnValueChange = nil end end
      bound = bound + 1
    end
  end

  for _, adapter in ipairs(roles[3] or {}) do
    local path = adapter.BindTo
    if path ~= nil and path ~= "" then
      local segs = M.parsePath(path)
      adapter.OnAction = function(...)
        local holder = resolve(vm, segs, #segs - 1)
        local handler = type(holder) == "table" and holder[segs[#segs]] or nil
        if type(handler) == "function" then return handler(holder, ...) end
      end
      undo[#undo + 1] = function() if alive(adapter) then adapter.OnAction = nil end end
      bound = bound + 1
    end
  end

  liveViews = liveViews + 1
  liveAdapters = liveAdapters + bound
  local detached = false
  return function()
    if detached then return end
    detached = true
    liveViews = liveViews - 1
    liveAdapters = liveAdapters - bound
    for i = #undo, 1, -1 do undo[i]() end
  end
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
