# bash completion for quorvelctl: its commands, their words and options.

# Prints the candidates (one a line) that start with the word being completed, shell-quoted
# unless the user opened a quote, since zone keys hold spaces and settings names backslashes.
_quorvelctl_offer()
{
    local cur=$1 quote=
    shift
    case $cur in
        \"* | \'*) quote=${cur:0:1} cur=${cur:1} ;;
        *) cur=$(printf '%s' "$cur" | sed 's/\\\(.\)/\1/g') ;;
    esac
    local word
    for word in "$@"; do
        [[ $word == "$cur"* ]] || continue
        if [[ -n $quote ]]; then
            COMPREPLY+=("$word")
        else
            COMPREPLY+=("$(printf '%q' "$word")")
        fi
    done
}

_quorvelctl()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[1]} target=${COMP_WORDS[2]}
    local IFS=$'\n'

    if ((COMP_CWORD == 1)); then
        _quorvelctl_offer "$cur" format zones version strings reg render sync settings update genmon --help
        return
    fi
    case $prev in
        --zone)
            local zones
            mapfile -t zones < <("${COMP_WORDS[0]}" zones 2>/dev/null | cut -f2)
            _quorvelctl_offer "$cur" "${zones[@]}"
            return ;;
        --source) _quorvelctl_offer "$cur" sntp time lan; return ;;
        --out | --skin | --language)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --at | --locale | --server | --proxy | --year | --month | --width | --height | --scale) return ;;
    esac

    case $command in
        format) _quorvelctl_offer "$cur" --zone --at --locale --help ;;
        strings) _quorvelctl_offer "$cur" --language --help ;;
        genmon) _quorvelctl_offer "$cur" --height --at --help ;;
        reg)
            if ((COMP_CWORD == 2)); then
                _quorvelctl_offer "$cur" export import delete --help
            elif [[ $target == import ]]; then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi ;;
        render)
            if ((COMP_CWORD == 2)); then
                _quorvelctl_offer "$cur" analog calendar tray deskclock --help
                return
            fi
            local options=(--at --out)
            case $target in
                analog) options+=(--skin --unknown) ;;
                calendar) options+=(--year --month) ;;
                tray) options+=(--width --height --scale) ;;
                deskclock) options+=(--skin) ;;
            esac
            _quorvelctl_offer "$cur" "${options[@]}" ;;
        sync)
            if ((COMP_CWORD == 2)); then
                _quorvelctl_offer "$cur" query now --help
            else
                _quorvelctl_offer "$cur" --source --server --proxy --verbose
            fi ;;
        settings)
            if ((COMP_CWORD == 2)); then
                _quorvelctl_offer "$cur" init show --help
            elif ((COMP_CWORD == 3)) && [[ $target == show ]]; then
                _quorvelctl_offer "$cur" Program 'TrayClock\LayoutSchema' 'TrayClock\TooltipSchema' \
                    CopyToClipboardSchema CalendarSchema DeskClockSchema SyncEngine \
                    'TrayClock\Defaults' 'TrayClock\Position'
            fi ;;
    esac
}
complete -F _quorvelctl quorvelctl
