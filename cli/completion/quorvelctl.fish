# fish completion for quorvelctl: its commands, their words and options.

set -l commands format zones version strings reg render sync settings update genmon

# True when the command line has exactly N words before the cursor.
function __quorvelctl_words
    test (count (commandline -opc)) -eq $argv[1]
end

# The key names (second column) of 'quorvelctl zones', from the quorvelctl being completed.
function __quorvelctl_zones
    set -l program (commandline -opc)[1]
    command $program zones 2>/dev/null | string split -f2 \t
end

complete -c quorvelctl -f
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -l help -d 'print the usage'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a format -d 'print the clock text of a format string for a zone and a moment'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a zones -d 'list the time-zone catalogue'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a version -d 'print the version of Quorvel'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a strings -d 'print localised texts by id'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a reg -d 'export, import or delete registry keys as .reg text'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a render -d 'draw a clock, calendar or skin to a PNG file'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a sync -d 'ask time servers for the time difference, or set the clock'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a settings -d 'set the settings up as at start, or print one settings object'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a update -d 'ask the update server whether a newer version exists'
complete -c quorvelctl -n "not __fish_seen_subcommand_from $commands" -a genmon -d "print xfce's Generic Monitor XML: the tray clock's picture, tooltip and click"
complete -c quorvelctl -n '__fish_seen_subcommand_from genmon' -l height -x -d 'the panel height in pixels'
complete -c quorvelctl -n '__fish_seen_subcommand_from genmon' -l at -x -d 'moment, ISO 8601 in UTC'

complete -c quorvelctl -n '__fish_seen_subcommand_from format' -l zone -x -d 'zone key name' \
    -a '(__quorvelctl_zones)'
complete -c quorvelctl -n '__fish_seen_subcommand_from format' -l at -x -d 'moment, ISO 8601 in UTC'
complete -c quorvelctl -n '__fish_seen_subcommand_from format' -l locale -x -d 'locale such as de_DE'

complete -c quorvelctl -n '__fish_seen_subcommand_from strings' -l language -r -F -d 'language file or name'

complete -c quorvelctl -n '__fish_seen_subcommand_from reg; and __quorvelctl_words 2' -a 'export import delete'
complete -c quorvelctl -n '__fish_seen_subcommand_from import; and __quorvelctl_words 3' -F

set -l targets analog calendar tray deskclock
complete -c quorvelctl -n "__fish_seen_subcommand_from render; and __quorvelctl_words 2" -a "$targets"
complete -c quorvelctl -n "__fish_seen_subcommand_from $targets" -l at -x -d 'moment, ISO 8601 in UTC'
complete -c quorvelctl -n "__fish_seen_subcommand_from $targets" -l out -r -F -d 'PNG file to write'
complete -c quorvelctl -n '__fish_seen_subcommand_from analog deskclock' -l skin -r -F -d 'skin file'
complete -c quorvelctl -n '__fish_seen_subcommand_from analog' -l unknown -d 'draw an unknown skin'
complete -c quorvelctl -n '__fish_seen_subcommand_from calendar' -l year -x
complete -c quorvelctl -n '__fish_seen_subcommand_from calendar' -l month -x
complete -c quorvelctl -n '__fish_seen_subcommand_from tray' -l width -x
complete -c quorvelctl -n '__fish_seen_subcommand_from tray' -l height -x
complete -c quorvelctl -n '__fish_seen_subcommand_from tray' -l scale -xa '1 2 3 4'

complete -c quorvelctl -n '__fish_seen_subcommand_from sync; and __quorvelctl_words 2' -a 'query now'
complete -c quorvelctl -n '__fish_seen_subcommand_from query now' -l source -x -a 'sntp time lan' -d 'time source'
complete -c quorvelctl -n '__fish_seen_subcommand_from query now' -l server -x -d 'time server address'
complete -c quorvelctl -n '__fish_seen_subcommand_from query now' -l proxy -x -d 'SOCKS proxy URL'
complete -c quorvelctl -n '__fish_seen_subcommand_from query now' -l verbose -d 'offset, delay and stratum of each server'

complete -c quorvelctl -n '__fish_seen_subcommand_from settings; and __quorvelctl_words 2' -a 'init show'
complete -c quorvelctl -n '__fish_seen_subcommand_from show; and __quorvelctl_words 3' \
    -a 'Program TrayClock\\\\LayoutSchema TrayClock\\\\TooltipSchema CopyToClipboardSchema CalendarSchema DeskClockSchema SyncEngine TrayClock\\\\Defaults TrayClock\\\\Position'
