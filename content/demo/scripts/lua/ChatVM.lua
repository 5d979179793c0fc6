-- The chat view's view-model: the conversation as the chat list shows it. `messages` holds the
-- latest page and every live message, oldest first; `history` the older pages pulled in since,
-- newest first (entry 1 sits right above the oldest of `messages`). `room` is set by the view: how
-- to send a text and how to ask for the page before the oldest shown.
local morvel = require 'morvel'

local vm = morvel.observable {
  messages = morvel.list {},
  history = morvel.list {},
  draft = "",
}

-- One entry as the list's items bind it: the sender (outlined) and the text (emoji tags shown).
function vm.entry(message)
  return morvel.observable { id = message.id, from = message.from, text = message.text }
end

-- The send button.
function vm:send()
  local text = self.draft
  if self.room and text ~= nil and text ~= "" then
    self.room.send(text)
    self.draft = ""
  end
end

-- The chat list's pull beyond the top.
function vm:onChat(what)
  if what == "up" and self.room then self.room.older() end
end

return vm
