# fish fish_completion_test.fish FILE BIN_DIR: completes command lines with the quorvelctl
# completion in FILE (quorvelctl from BIN_DIR) and compares the offers with the expected ones.
source $argv[1]; or exit 1
set -x PATH $argv[2] $PATH

set -g failures 0
# expect "OFFERS" "LINE": the completions of LINE, without descriptions, joined by spaces.
function expect
    set -l got (complete -C $argv[2] | string replace -r '\t.*' '' | string join ' ')
    if test "$got" != $argv[1]
        echo "$argv[2]<TAB>: got '$got', want '$argv[1]'"
        set failures (math $failures + 1)
    end
end

expect 'reg render' 'quorvelctl re'
expect 'Tokyo Standard Time' 'quorvelctl format --zone Tokyo'
expect 'delete export import' 'quorvelctl reg '
expect 'analog calendar deskclock tray' 'quorvelctl render '
expect '--at --height --out --scale --width' 'quorvelctl render tray --'
expect '--at --out --skin --unknown' 'quorvelctl render analog --at 2026-03-04T09:05:00Z --'
expect 'now query' 'quorvelctl sync '
expect 'lan sntp time' 'quorvelctl sync query --source '
expect 'init show' 'quorvelctl settings '
expect 'TrayClock\\LayoutSchema' 'quorvelctl settings show TrayClock\\\\L'
test $failures -eq 0
