-- The demo tour: the views the headless run opens one after another. The login view starts it with
-- its table of views; each view, when it has shown what it does, calls tour.done(), which opens the
-- next one; after the last the run ends. A view opened outside a tour is left to the player.
local Debug = Host.Engine.Debug

local tour = {}
local views, current = nil, 0

local function openNext()
  current = current + 1
  local view = views[current]
  if not view then
    Debug.Log("tour: every view shown; the demo run ends")
    views = nil
    Host.Engine.Application.Quit(0)
    return
  end
  Debug.Log("tour: " .. current .. "/" .. #views .. " " .. view.name)
  view.open()
end

-- Starts the tour over `list`, an array of {name = ..., open = function}.
function tour.start(list)
  views, current = list, 0
  openNext()
end

function tour.running() return views ~= nil end

-- Called by the view named `name` when its part is over; anything else is ignored.
function tour.done(name)
  if not views or not views[current] or views[current].name ~= name then return end
  openNext()
end

return tour
