#!/bin/bash
# completion_test.sh BIN_DIR COMPLETIONS_DIR: the bash, zsh and fish completions of quorvelctl
# offer what its --help texts list (read here from the texts, not from the completions'
# tables): every command, each command's words and options, render's targets with theirs,
# the lists given as "NAME is one of", and zone key and IANA names from 'quorvelctl zones'.
bin=$1 dir=$2
export PATH=$bin:$PATH
failures=0

# complete_in SHELL WORD...: the offers for the last WORD, one a line, sorted.
complete_in()
{
  local shell=$1
  shift
  case $shell in
    bash)
      bash -c 'source "$1"; shift; COMP_WORDS=(quorvelctl "$@"); COMP_CWORD=$#; _quorvelctl
               printf "%s\n" "${COMPREPLY[@]}"' - "$dir/quorvelctl.bash" "$@" ;;
    zsh)
      # compadd and its kin print what they are given; the script runs once when read.
      zsh -f -c 'compadd() { while (( $# )) && [[ $1 != -- ]]; do shift; done; shift; print -rl -- "$@"; }
                 _describe() { local -a named; named=("${(@P)${@[-1]}}"); print -rl -- "${(@)named%%:*}"; }
                 _files() { print -r -- "(files)"; }
                 _call_program() { shift; "$@"; }
                 file=$1; shift; words=(quorvelctl "$@"); CURRENT=${#words}
                 source $file | while IFS= read -r w; do [[ $w == ${words[CURRENT]}* ]] && print -r -- $w; done' \
        - "$dir/_quorvelctl" "$@" ;;
    fish)
      local line=quorvelctl word
      for word in "$@"; do line+=" $word"; done
      fish -c 'source $argv[1]; complete -C $argv[2] | string replace -r "\t.*" ""' "$dir/quorvelctl.fish" "$line" ;;
  esac | sort -u
}

# expect SHELL "WANTED..." WORD...: the offers are exactly the wanted words (separated by
# spaces or line breaks), as bash puts them on the command line: shell-quoted.
expect()
{
  local shell=$1 want got
  want=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort -u)
  [ "$shell" = bash ] && [ -n "$want" ] && want=$(while IFS= read -r w; do printf '%q\n' "$w"; done <<<"$want" | sort -u)
  # fish shows options only for a word that begins with "-".
  [ "$shell" = fish ] && [[ ${!#} != -* ]] && want=$(grep -v -- '^--' <<<"$want")
  shift 2
  got=$(complete_in "$shell" "$@")
  if [[ $got != "$want" ]]; then
    echo "$shell: quorvelctl $*<TAB>:"
    diff <(echo "$want") <(echo "$got") | sed -n 's/^</  missing/p; s/^>/  extra/p'
    failures=$((failures + 1))
  fi
}

fail() { echo "$1: quorvelctl $2<TAB> offers: $(complete_in "$1" $2 | tr '\n' ' ')"; failures=$((failures + 1)); }

# offers SHELL WANTED WORD...: the offers include WANTED.
offers()
{
  local shell=$1 want=$2
  shift 2
  if ! complete_in "$shell" "$@" | grep -qxF -- "$want"; then
    echo "$shell: quorvelctl $*<TAB> does not offer $want"
    failures=$((failures + 1))
  fi
}

# From the help texts: a command's usage lines (asides in parentheses left out), the options
# of its usage lines and option rows, the words of its usage, its "NAME is one of" list.
usage_lines() { quorvelctl "$1" --help | sed -nE "s/^(Usage: |usage: | *)quorvelctl $1( |\$)//p" | sed 's/([^)]*)//g'; }
help_options() {
  { usage_lines "$1"; quorvelctl "$1" --help | grep -E '^ +--' | sed -E 's/^ +(--[a-z-]+).*/\1/'; } |
    grep -oE -- '--[a-z][a-z-]*' | sort -u
  echo --help
}
help_words() { usage_lines "$1" | grep -oE '(^|\| )[a-z|]+( |$)' | tr -d ' ' | sed 's/^|//' | tr '|' '\n' | sed '/^$/d'; }
one_of() { quorvelctl "$1" --help | tr '\n' ' ' | sed -nE 's/.*[A-Z] is one of: ([^.]*)\..*/\1/p' | tr -s ' ' | sed 's/, /\n/g'; }
targets() { quorvelctl render --help | sed -n '/^Targets:/,$p' | sed -nE 's/^  ([a-z]+).*/\1/p'; }
target_options() { quorvelctl render --help | grep -E "^  $1( |\$)" | grep -oE -- '--[a-z][a-z-]*'; }

commands=$(quorvelctl --help | sed -nE 's/^  ([a-z]+)  .*/\1/p')
[ -n "$commands" ] || { echo "quorvelctl --help lists no commands"; exit 1; }
for shell in bash zsh fish; do
  command -v $shell >/dev/null || { echo "$shell is not installed"; failures=$((failures + 1)); continue; }
  if [ $shell = zsh ]; then expect $shell "$commands" ""; else expect $shell "$commands --help --version" ""; fi
  for command in $commands; do
    words=$(help_words "$command")
    if [ -n "$words" ] && [ "$command" != render ]; then
      expect $shell "$words --help" "$command" ""
      for word in $words; do expect $shell "$(help_options "$command")" "$command" "$word" --; done
    else
      expect $shell "$(help_options "$command")" "$command" --
    fi
  done
  expect $shell "$(targets) --help" render ""
  for target in $(targets); do
    expect $shell "$(help_options render) $(target_options "$target")" render "$target" --
  done
  expect $shell "$(one_of action)" action ""
  expect $shell "$(one_of action)" action --start ""
  expect $shell "$(one_of settings)" settings show ""
  expect $shell "" settings init ""
  expect $shell "sntp time lan" sync query --source ""
  expect $shell "--server" sync now --se
  # Zones by key name and by IANA name; names with spaces come quoted where the shell quotes.
  offers $shell "Asia/Tokyo" format --zone Asia/Tok
  case $shell in
    bash)
      [ "$(complete_in bash format --zone Tokyo)" = 'Tokyo\ Standard\ Time' ] || fail bash "format --zone Tokyo"
      [ "$(complete_in bash format --zone '"Tokyo')" = 'Tokyo Standard Time' ] || fail bash "format --zone \"Tokyo"
      [ "$(complete_in bash settings show 'TrayClock\\L')" = 'TrayClock\\LayoutSchema' ] ||
        fail bash "settings show TrayClock\\L" ;;
    zsh) offers zsh 'Tokyo\ Standard\ Time' format --zone Tok ;;
    fish)
      offers fish 'Tokyo Standard Time' format --zone Tokyo
      [ "$(complete_in fish settings show 'TrayClock\\L')" = 'TrayClock\LayoutSchema' ] ||
        fail fish "settings show TrayClock\\L" ;;
  esac
done
exit $((failures > 0))
