-- Runs `fn` once the view on screen has been held for the "demo.holdFrames" setting's frames (at once
-- when it is not set), so a headless run's screenshot of a given frame always finds the same view.
return function(fn)
  local frames = tonumber(Host.Engine.Application.GetSetting("demo.holdFrames")) or 0
  if frames <= 0 then return fn() end
  Host._G.Instance:StartCoroutine(function()
    for _ = 1, frames do coroutine.yield() end
    fn()
  end)
end
