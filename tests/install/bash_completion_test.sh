#!/bin/bash
# bash_completion_test.sh FILE BIN_DIR: completes command lines with the quorvelctl completion
# in FILE (quorvelctl from BIN_DIR) and compares the offers with the expected ones.
source "$1" || exit 1
PATH=$2:$PATH

failures=0
# expect "OFFERS" WORD...: the completion of the last WORD, offers joined by spaces.
expect()
{
    local want=$1
    shift
    COMP_WORDS=(quorvelctl "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _quorvelctl
    local got="${COMPREPLY[*]}"
    if [[ $got != "$want" ]]; then
        echo "quorvelctl $*<TAB>: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

expect "reg render" re
expect "strings sync settings" s
expect "--zone" format --z
expect 'Tokyo\ Standard\ Time' format --zone Tokyo
expect 'Tokyo\ Standard\ Time' format --zone 'Tokyo\ St'
expect 'Tokyo Standard Time' format --zone '"Tokyo'
expect "--zone --at --locale --help" format --zone UTC --
expect "export import delete --help" reg ""
expect "" reg export ""
expect "analog calendar tray deskclock --help" render ""
expect "--at --out --year --month --scale" render calendar --
expect "--at --out --skin --unknown" render analog --
expect "--width" render tray --w
expect "query now --help" sync ""
expect "sntp time lan" sync query --source ""
expect "--server" sync now --se
expect "init show --help" settings ""
expect 'TrayClock\\LayoutSchema' settings show 'TrayClock\\L'
expect "CopyToClipboardSchema CalendarSchema" settings show C
expect "" settings init ""
exit $((failures > 0))
