-- Builds an Ardour session with one MIDI track played by the plug-in: notes
-- 60, 62, 64 and 65 on beats 1 to 4 at 120 bpm, an 8-second session range,
-- and the given parameter values; then saves it. Run by ardour-flow.sh
-- through ardour7-lua, with its settings in the environment:
--   OSTINEL_SESSION   the session folder (its last part is the session name)
--   OSTINEL_FORMAT    LV2 or VST3
--   OSTINEL_PLUGIN    the plug-in's LV2 URI or VST3 class ID
--   OSTINEL_SET       parameter values, "id:Name=value,..." (may be empty); an
--                     LV2 control is found by the ID its URI ends in, a VST3
--                     control by the parameter's name
--   OSTINEL_PRESET    a preset of the plug-in to load first, by its label
--                     (may be empty)

local folder = os.getenv("OSTINEL_SESSION")
local name = folder:match("([^/]+)$")
local format = os.getenv("OSTINEL_FORMAT")
local plugin = os.getenv("OSTINEL_PLUGIN")
local settings = os.getenv("OSTINEL_SET") or ""
local preset = os.getenv("OSTINEL_PRESET") or ""

local session = create_session(folder, name, 48000)
if not session then
  print("FAIL: cannot create the session")
  os.exit(1)
end

local ok, err = pcall(function()
  local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
  local info = ARDOUR.LuaAPI.new_plugin_info(plugin, kind)
  assert(not info:isnil(), "the plug-in was not found")

  local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, "Claps",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  local track = tracks:front()
  local instrument = track:nth_plugin(0)
  assert(not instrument:isnil(), "the track has no instrument")

  if preset ~= "" then
    local p = instrument:to_insert():plugin(0)
    local record = p:preset_by_label(preset)
    assert(record, "no preset " .. preset)
    assert(p:load_preset(record), "the preset " .. preset .. " did not load")
    print("PRESET LOADED " .. preset)
  end

  local automatable = instrument:to_automatable()
  for id, label, value in settings:gmatch("([%w_]+):([^=,]+)=([-%d.]+)") do
    local found = false
    for p in automatable:all_automatable_params():iter() do
      local control = automatable:automation_control(p, false)
      local name = control:name()
      if name:sub(-#id - 1) == ":" .. id or name == label then
        control:set_value(tonumber(value), PBD.GroupControlDisposition.NoGroup)
        found = true
      end
    end
    assert(found, "no parameter " .. id .. " (" .. label .. ")")
  end

  -- An empty MIDI region (a bounce of the track before its instrument),
  -- then the notes.
  local length = 8 * Session:nominal_sample_rate()
  local region = track:bounce_range(0, length, ARDOUR.InterThreadInfo(), instrument, false, "notes")
  assert(not region:isnil(), "no region")
  local model = region:to_midiregion():model()
  local notes = model:new_note_diff_command("add notes")
  for beat, note in ipairs({60, 62, 64, 65}) do
    notes:add(ARDOUR.LuaAPI.new_noteptr(0, Temporal.Beats(beat - 1, 0), Temporal.Beats(0, 960), note, 100))
  end
  model:apply_diff_command_as_commit(Session, notes)

  local playlist = track:playlist()
  Session:begin_reversible_command("insert region")
  playlist:to_stateful():clear_changes()
  playlist:add_region(region, Temporal.timepos_t(0), 1, false)
  Session:add_stateful_diff_command(playlist:to_statefuldestructible())
  Session:commit_reversible_command(nil)

  -- Let the plug-in run a moment, so that set values reach it before saving.
  ARDOUR.LuaAPI.usleep(300000)
  Session:save_state("", false, false, false, false, false)
end)

if ok then print("SESSION SAVED") else print("FAIL: " .. tostring(err)) end
close_session()
