-- A small JSON reader and writer for the chat room's messages: objects, arrays, strings (escapes
-- and \u sequences, surrogate pairs included), numbers, true, false and null (read as nil).
-- encode writes tables with string keys as objects and sequences as arrays.
local M = {}

local escapes = { ['"'] = '"', ['\\'] = '\\', ['/'] = '/', b = '\b', f = '\f', n = '\n', r = '\r', t = '\t' }

local function fail(text, at, what)
  error(("json: %s at byte %d of %q"):format(what, at, text:sub(1, 80)), 0)
end

local function skip(text, at)
  return text:find("[^ \t\r\n]", at) or #text + 1
end

local value

local function readString(text, at)
  local out, i = {}, at + 1
  while true do
    local c = text:sub(i, i)
    if c == "" then fail(text, i, "unterminated string") end
    if c == '"' then return table.concat(out), i + 1 end
    if c == "\\" then
      local e = text:sub(i + 1, i + 1)
      if e == "u" then
        local code = tonumber(text:sub(i + 2, i + 5), 16)
        if not code then fail(text, i, "bad \\u escape") end
        i = i + 6
        if code >= 0xD800 and code <= 0xDBFF and text:sub(i, i + 1) == "\\u" then
          local low = tonumber(text:sub(i + 2, i + 5), 16)
          if low and low >= 0xDC00 and low <= 0xDFFF then
            code = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00)
            i = i + 6
          end
        end
        out[#out + 1] = utf8.char(code)
      elseif escapes[e] then
        out[#out + 1] = escapes[e]
        i = i + 2
      else
        fail(text, i, "bad escape")
      end
    else
      local j = text:find('["\\]', i) or #text + 1
      out[#out + 1] = text:sub(i, j - 1)
      i = j
    end
  end
end

function value(text, at)
  at = skip(text, at)
  local c = text:sub(at, at)
  if c == "{" then
    local out = {}
    at = skip(text, at + 1)
    if text:sub(at, at) == "}" then return out, at + 1 end
    while true do
      if text:sub(at, at) ~= '"' then fail(text, at, "expected a key") end
      local key
      key, at = readString(text, at)
      at = skip(text, at)
      if text:sub(at, at) ~= ":" then fail(text, at, "expected ':'") end
      out[key], at = value(text, at + 1)
      at = skip(text, at)
      local sep = text:sub(at, at)
      if sep == "}" then return out, at + 1 end
      if sep ~= "," then fail(text, at, "expected ',' or '}'") end
      at = skip(text, at + 1)
    end
  elseif c == "[" then
    local out = {}
    at = skip(text, at + 1)
    if text:sub(at, at) == "]" then return out, at + 1 end
    while true do
      out[#out + 1], at = value(text, at)
      at = skip(text, at)
      local sep = text:sub(at, at)
      if sep == "]" then return out, at + 1 end
      if sep ~= "," then fail(text, at, "expected ',' or ']'") end
      at = at + 1
    end
  elseif c == '"' then
    return readString(text, at)
  elseif text:sub(at, at + 3) == "true" then
    return true, at + 4
  elseif text:sub(at, at + 4) == "false" then
    return false, at + 5
  elseif text:sub(at, at + 3) == "null" then
    return nil, at + 4
  end
  local number = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", at)
  if not number or number == "" then fail(text, at, "unexpected character") end
  return math.tointeger(tonumber(number)) or tonumber(number), at + #number
end

function M.decode(text)
  local result, at = value(text, 1)
  if skip(text, at) <= #text then fail(text, at, "text after the value") end
  return result
end

local function quote(s)
  return '"' .. s:gsub('[%c"\\]', function(c)
    local named = { ['"'] = '\\"', ['\\'] = '\\\\', ['\n'] = '\\n', ['\r'] = '\\r', ['\t'] = '\\t' }
    return named[c] or ("\\u%04x"):format(c:byte())
  end) .. '"'
end

function M.encode(v)
  local kind = type(v)
  if kind == "string" then return quote(v) end
  if kind == "number" then return math.type(v) == "integer" and tostring(v) or ("%.14g"):format(v) end
  if kind == "boolean" then return tostring(v) end
  if kind == "nil" then return "null" end
  if #v > 0 then
    local out = {}
    for i, item in ipairs(v) do out[i] = M.encode(item) end
    return "[" .. table.concat(out, ",") .. "]"
  end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys)
  local out = {}
  for i, k in ipairs(keys) do out[i] = quote(k) .. ":" .. M.encode(v[k]) end
  return "{" .. table.concat(out, ",") .. "}"
end

return M
