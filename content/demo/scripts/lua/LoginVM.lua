-- The login screen's view-model: what the login view shows and the one action it offers.
local morvel = require 'morvel'

local vm = morvel.observable {
  title = "",
  status = "",
  user = morvel.observable { name = "", id = "" },
}

function vm:onLoggedIn(name, id)
  self.user.name = name
  self.user.id = id
  self.status = name
end

return vm
