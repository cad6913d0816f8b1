-- Drives the language server from Neovim (0.7 or later): see neovim_test.sh. Leaves with
-- `:qa!` when every check passed, `:cq` otherwise; says why on standard error.
local quorvel = os.getenv('QUORVEL')
local root = os.getenv('QUORVEL_ROOT')

local function fail(message)
  io.stderr:write('neovim client: ' .. message .. '\n')
  vim.cmd('cq')
end

-- What the editor does with the server's `window/showDocument`: shows the file with the cursor
-- at the position, as an inverse search asks. Neovim 0.7 has no handler of its own for it.
local function show_document(_, result)
  vim.cmd('edit ' .. vim.fn.fnameescape(vim.uri_to_fname(result.uri)))
  local start = result.selection and result.selection.start or { line = 0, character = 0 }
  vim.api.nvim_win_set_cursor(0, { start.line + 1, start.character })
  return { success = true }
end

local function run()
  -- Buffers stay loaded (and attached to the server) when another file is shown.
  vim.o.hidden = true
  local exit_code = nil
  local capabilities = vim.tbl_deep_extend('force', vim.lsp.protocol.make_client_capabilities(),
    { window = { showDocument = { support = true } } })
  local client_id = vim.lsp.start_client({
    name = 'quorvel',
    cmd = { quorvel, 'lsp' },
    root_dir = root,
    capabilities = capabilities,
    handlers = { ['window/showDocument'] = show_document },
    on_exit = function(code, _signal)
      exit_code = code
    end,
  })
  if not client_id then
    return fail('the server did not start')
  end

  vim.cmd('edit ' .. vim.fn.fnameescape(root .. '/doc.tex'))
  local buffer = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buffer, client_id)

  -- The retired suppression comment on the first line is reported.
  local reported = vim.wait(20000, function()
    return #vim.diagnostic.get(buffer) > 0
  end, 50)
  if not reported then
    return fail('no diagnostics arrived')
  end
  local found = false
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do
    local code = diagnostic.code or (diagnostic.user_data and diagnostic.user_data.lsp
      and diagnostic.user_data.lsp.code)
    if code == 'deprecated-suppression-syntax' and diagnostic.lnum == 0
        and diagnostic.source == 'quorvel' then
      found = true
    end
  end
  if not found then
    return fail('the expected diagnostic is missing: ' .. vim.inspect(vim.diagnostic.get(buffer)))
  end

  local params = { textDocument = { uri = vim.uri_from_bufnr(buffer) },
                   options = { tabSize = 2, insertSpaces = true } }
  local responses = vim.lsp.buf_request_sync(buffer, 'textDocument/formatting', params, 20000)
  local response = responses and responses[client_id]
  if not response or response.err or not response.result then
    return fail('formatting failed: ' .. vim.inspect(responses))
  end
  vim.lsp.util.apply_text_edits(response.result, buffer, 'utf-16')

  local expected = vim.fn.readfile(root .. '/expected.tex')
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  if not vim.deep_equal(lines, expected) then
    return fail('the formatted buffer differs:\n' .. table.concat(lines, '\n') .. '\nexpected:\n'
      .. table.concat(expected, '\n'))
  end

  -- Formatting the formatted text changes nothing: no edits (null).
  responses = vim.lsp.buf_request_sync(buffer, 'textDocument/formatting', params, 20000)
  response = responses and responses[client_id]
  if not response or response.err
      or (response.result ~= nil and response.result ~= vim.NIL
          and not vim.tbl_isempty(response.result)) then
    return fail('formatting again changed the text: ' .. vim.inspect(responses))
  end

  -- The outline names the section; hovering `\section` documents the command; the reference
  -- leads to its label.
  local uri = vim.uri_from_bufnr(buffer)
  responses = vim.lsp.buf_request_sync(buffer, 'textDocument/documentSymbol',
    { textDocument = { uri = uri } }, 20000)
  response = responses and responses[client_id]
  if not response or response.err or not response.result
      or not vim.inspect(response.result):find('Intro', 1, true) then
    return fail('the outline lacks the section: ' .. vim.inspect(responses))
  end

  lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  local section_line, label_line, ref_line, ref_column
  for index, line in ipairs(lines) do
    if line:find('\\section', 1, true) then section_line = index - 1 end
    if line:find('\\label{', 1, true) then label_line = index - 1 end
    local at = line:find('\\ref{', 1, true)
    if at then ref_line, ref_column = index - 1, at + 5 end
  end
  if not section_line or not label_line or not ref_line then
    return fail('the formatted buffer lost its section or reference: ' .. table.concat(lines, '\n'))
  end
  responses = vim.lsp.buf_request_sync(buffer, 'textDocument/hover',
    { textDocument = { uri = uri }, position = { line = section_line, character = 2 } }, 20000)
  response = responses and responses[client_id]
  if not response or response.err or not response.result or not response.result.contents then
    return fail('no hover over \\section: ' .. vim.inspect(responses))
  end
  responses = vim.lsp.buf_request_sync(buffer, 'textDocument/definition',
    { textDocument = { uri = uri }, position = { line = ref_line, character = ref_column } }, 20000)
  response = responses and responses[client_id]
  local target = response and not response.err and response.result and response.result[1]
  if not target or target.uri ~= uri or target.range.start.line ~= label_line then
    return fail('the reference does not lead to its label: ' .. vim.inspect(responses))
  end

  -- A PDF viewer's inverse search reaches the editor through the server: the other file of the
  -- workspace is shown with the cursor on line 3, character 2.
  local inverse_status = nil
  local inverse_output = {}
  local job = vim.fn.jobstart({ quorvel, 'inverse-search', '--input', root .. '/other.tex',
                                '--line', '3', '--character', '2' }, {
    stderr_buffered = true,
    on_stderr = function(_, data) inverse_output = data end,
    on_exit = function(_, code) inverse_status = code end,
  })
  if job <= 0 then
    return fail('inverse-search did not start')
  end
  if not vim.wait(20000, function() return inverse_status ~= nil end, 50) then
    return fail('inverse-search did not end')
  end
  if inverse_status ~= 0 then
    return fail('inverse-search failed with status ' .. inverse_status .. ': '
      .. table.concat(inverse_output, '\n'))
  end
  -- The server answers the viewer before it asks the editor to show the place, so the
  -- editor may show it a moment after inverse-search has ended.
  vim.wait(20000, function() return vim.api.nvim_buf_get_name(0) == root .. '/other.tex' end, 50)
  local shown = vim.api.nvim_buf_get_name(0)
  local cursor = vim.api.nvim_win_get_cursor(0)
  if shown ~= root .. '/other.tex' or cursor[1] ~= 3 or cursor[2] ~= 2 then
    return fail('inverse search showed ' .. shown .. ' at ' .. vim.inspect(cursor))
  end

  -- The server shuts down and exits cleanly when the client stops it.
  vim.lsp.stop_client(client_id)
  if not vim.wait(20000, function() return exit_code ~= nil end, 50) then
    return fail('the server did not exit')
  end
  if exit_code ~= 0 then
    return fail('the server exited with status ' .. tostring(exit_code))
  end
  vim.cmd('qa!')
end

local ok, error = pcall(run)
if not ok then
  fail(tostring(error))
end
