// The three shells' completion scripts: the model's tables in each shell's own form, then
// one function that walks the command line the same way in each.
#include "cli/completion/CompletionModel.h"

namespace quorvel::cli::completion {

namespace {

// Ends with its own line break and follows "# bash ", "# zsh " or "# fish ", so it makes one
// complete comment line in each script.
const char kHeader[] = "completion for quorvelctl, written by quorvelctl-completions from quorvelctl's --help texts.\n";

// Text in single quotes for bash, zsh and fish alike: ' ends the quote, \' is one, ' again.
QString quoted(const QString &text)
{
    // A working copy, since replace() changes the string in place. For example, it's becomes
    // 'it'\''s', which the shell joins back into one word.
    QString q = text;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Text in single quotes for fish, where \\ and \' are the escapes inside them.
QString fishQuoted(const QString &text)
{
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before a quote would be doubled too and the quote would end the string. a\b'c becomes
    // 'a\\b\'c'.
    QString q = text;
    q.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The value table's entry: "@file", "@zone", the choices, or "" for free text.
QString valueEntry(const OptionValue &v)
{
    // The bash and zsh scripts match "@file" and "@zone" literally in a case statement and split
    // anything else at spaces, so these two markers must stay the same on both sides.
    switch (v.kind) {
    case OptionValue::File: return QStringLiteral("@file");
    case OptionValue::Zone: return QStringLiteral("@zone");
    case OptionValue::Choices: return v.choices.join(QLatin1Char(' '));
    case OptionValue::Text: break;
    }
    // The empty entry still gets its key in the table. The scripts test whether the key is set,
    // not whether its text is empty, and so know that the word after such an option is its value
    // and not a positional argument.
    return {};
}

// NAME=( [key]=value ... ) for bash and zsh, from a key -> words table.
template <class Map, class Entry>
QString assignments(const QString &name, const Map &table, Entry entry, bool zsh)
{
    // Both arguments of a row go into a single arg() call, so a "%1" inside a key or a text is not
    // taken for a placeholder. Keys are quoted because they may be two words: 'settings show' is
    // one key.
    QString text = QStringLiteral("%1=(\n").arg(name);
    for (auto it = table.begin(); it != table.end(); ++it)
        text += zsh ? QStringLiteral("    %1 %2\n").arg(quoted(it.key()), quoted(entry(it.value())))
                    : QStringLiteral("    [%1]=%2\n").arg(quoted(it.key()), quoted(entry(it.value())));
    return text + QStringLiteral(")\n");
}

// The lookup tables that the bash and zsh functions read. The variable names and the key form
// "command word" are written out again in the script texts below, so a change here has to be made
// there as well.
QString tables(const Model &m, bool zsh)
{
    // Words, options and values are split at spaces by the scripts, but choices at line breaks,
    // since a choice such as a settings name may itself contain a space. A separator changed here
    // must change in both scripts.
    const auto spaced = [](const QStringList &l) { return l.join(QLatin1Char(' ')); };
    const auto lines = [](const QStringList &l) { return l.join(QLatin1Char('\n')); };
    // The list becomes a table so that it is looked up by key like the others. The scripts only
    // test for a non-empty entry, so "1" has no further meaning, and a key listed twice gives one
    // row.
    QMap<QString, QString> files;
    for (const QString &key : m.fileArguments)
        files[key] = QStringLiteral("1");
    // The -g matters because a completion file is often loaded from inside a function: without it
    // the tables would be local there and gone by the next completion.
    const QString declare = zsh ? QStringLiteral("typeset -gA") : QStringLiteral("declare -gA");
    QString text = QStringLiteral("%1 _quorvelctl_words _quorvelctl_options _quorvelctl_values _quorvelctl_choices _quorvelctl_files\n").arg(declare);
    text += QStringLiteral("_quorvelctl_commands=(%1)\n").arg(m.commands.join(QLatin1Char(' ')));
    text += assignments(QStringLiteral("_quorvelctl_words"), m.words, spaced, zsh);
    text += assignments(QStringLiteral("_quorvelctl_options"), m.options, spaced, zsh);
    text += assignments(QStringLiteral("_quorvelctl_values"), m.values, valueEntry, zsh);
    text += assignments(QStringLiteral("_quorvelctl_choices"), m.choices, lines, zsh);
    text += assignments(QStringLiteral("_quorvelctl_files"), files, [](const QString &v) { return v; }, zsh);
    return text;
}

} // namespace

// The function counts the positional arguments before the cursor and notes in "at" whether the
// first was one of the command's words. After "quorvelctl settings show ", with show among the
// words of settings, positional is 1, at is 1 and the key is "settings show", so the choices or
// files of that key are offered. One more argument makes positional 2, which no longer equals at,
// and only options are left to offer.
QString bashScript(const Model &m)
{
    // The raw string needs its BASH delimiter, since the script contains )" itself. It is appended
    // with + and not passed through arg(), so its percent signs stay as they are.
    return QStringLiteral("# bash ") + QLatin1String(kHeader) + tables(m, false) + QStringLiteral(R"BASH(
# Offers the candidates (one a line) that start with the word being completed, shell-quoted
# unless the user opened a quote, since zone names hold spaces and settings names backslashes.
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

# The zones of 'quorvelctl zones': key names (second column), then IANA names (fifth).
_quorvelctl_zones()
{
    "${COMP_WORDS[0]}" zones 2>/dev/null | cut -f2
    "${COMP_WORDS[0]}" zones 2>/dev/null | cut -f5 | sort -u
}

_quorvelctl()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local IFS=$'\n'
    if ((COMP_CWORD == 1)); then
        _quorvelctl_offer "$cur" "${_quorvelctl_commands[@]}" --help --version
        return
    fi
    # The command's word is its first positional argument, when it is one of its words.
    local command=${COMP_WORDS[1]} key=${COMP_WORDS[1]} positional=0 at=0 i word
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* ]]; then
            [[ $word != *=* && -v _quorvelctl_values[$word] ]] && ((i++))
            continue
        fi
        ((positional++))
        if ((positional == 1)) && [[ " ${_quorvelctl_words[$command]} " == *" $word "* ]]; then
            key="$command $word" at=1
        fi
    done
    if [[ $prev == -* && -v _quorvelctl_values[$prev] ]]; then
        case ${_quorvelctl_values[$prev]} in
            @file)
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
            @zone)
                local zones
                mapfile -t zones < <(_quorvelctl_zones)
                _quorvelctl_offer "$cur" "${zones[@]}" ;;
            *)
                local IFS=' '
                # shellcheck disable=SC2086
                _quorvelctl_offer "$cur" ${_quorvelctl_values[$prev]} ;;
        esac
        return
    fi
    if [[ $cur == -* ]]; then
        local IFS=' '
        # shellcheck disable=SC2086
        _quorvelctl_offer "$cur" ${_quorvelctl_options[$key]}
    elif ((positional == 0)) && [[ -n ${_quorvelctl_words[$command]} ]]; then
        local IFS=' '
        # shellcheck disable=SC2086
        _quorvelctl_offer "$cur" ${_quorvelctl_words[$command]} --help
    elif ((positional == at)) && [[ -n ${_quorvelctl_choices[$key]} ]]; then
        # shellcheck disable=SC2086
        _quorvelctl_offer "$cur" ${_quorvelctl_choices[$key]}
    elif ((positional == at)) && [[ -n ${_quorvelctl_files[$key]} ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -F _quorvelctl quorvelctl
)BASH");
}

// The same walk as in bash, with zsh's counting from 1: the command is words[2] and the loop
// starts at 3, where bash has 1 and 2. The (Ie) lookup gives the index of an exact match, or 0
// when the word is not in the list.
QString zshScript(const Model &m)
{
    // _describe takes entries of the form "name:description" and splits them at the first colon,
    // so later colons in a summary do no harm. A command without a summary gets an empty
    // description.
    QString summaries = QStringLiteral("_quorvelctl_summaries=(\n");
    for (const QString &c : m.commands)
        summaries += QStringLiteral("    %1\n").arg(quoted(c + QLatin1Char(':') + m.summaries.value(c)));
    summaries += QStringLiteral(")\n");
    // The #compdef line has to stay first, because compinit looks for it on the first line of the
    // file. The script's last line calls the function since zsh autoloads the file as the
    // function's body: without that call the first completion would only define things and offer
    // nothing.
    return QStringLiteral("#compdef quorvelctl\n# zsh ") + QLatin1String(kHeader) + tables(m, true) + summaries
           + QStringLiteral(R"ZSH(
# The zones of 'quorvelctl zones': key names (second column) and IANA names (fifth).
_quorvelctl_zones()
{
    local -a zones
    zones=(${(f)"$(_call_program zones ${words[1]} zones 2>/dev/null | cut -f2,5 | tr '\t' '\n' | sort -u)"})
    compadd -Q -- ${(q)zones}
}

_quorvelctl()
{
    if (( CURRENT == 2 )); then
        _describe -t commands 'quorvelctl command' _quorvelctl_summaries
        return
    fi
    local cur=${words[CURRENT]} prev=${words[CURRENT-1]}
    # The command's word is its first positional argument, when it is one of its words.
    local command=${words[2]} key=${words[2]} word
    integer positional=0 at=0 i
    for (( i = 3; i < CURRENT; i++ )); do
        word=${words[i]}
        if [[ $word == -* ]]; then
            [[ $word != *=* ]] && (( ${+_quorvelctl_values[$word]} )) && (( i++ ))
            continue
        fi
        (( positional++ ))
        if (( positional == 1 )) && (( ${${(s: :)_quorvelctl_words[$command]}[(Ie)$word]} )); then
            key="$command $word" at=1
        fi
    done
    if [[ $prev == -* ]] && (( ${+_quorvelctl_values[$prev]} )); then
        case ${_quorvelctl_values[$prev]} in
            @file) _files ;;
            @zone) _quorvelctl_zones ;;
            *) compadd -- ${(s: :)_quorvelctl_values[$prev]} ;;
        esac
        return
    fi
    if [[ $cur == -* ]]; then
        compadd -- ${(s: :)_quorvelctl_options[$key]}
    elif (( positional == 0 )) && [[ -n ${_quorvelctl_words[$command]} ]]; then
        compadd -- ${(s: :)_quorvelctl_words[$command]} --help
    elif (( positional == at )) && [[ -n ${_quorvelctl_choices[$key]} ]]; then
        compadd -- ${(f)_quorvelctl_choices[$key]}
    elif (( positional == at )) && [[ -n ${_quorvelctl_files[$key]} ]]; then
        _files
    fi
}

_quorvelctl "$@"
)ZSH");
}

// Instead of one function that decides everything, fish gets many "complete" rules, each with a
// condition that runs when the user completes. The conditions call __quorvelctl_at, which compares
// the rule's key and argument count with what __quorvelctl_state finds on the command line.
QString fishScript(const Model &m)
{
    // fish has no tables: a list variable per key ("settings show" is settings_show).
    const auto var = [](const QString &kind, const QString &key) {
        // A fish variable name cannot hold a space. __quorvelctl_state builds the name
        // "__quorvelctl_words_" plus the command by itself, so the prefix must be the same there.
        return QStringLiteral("__quorvelctl_%1_%2").arg(kind, QString(key).replace(QLatin1Char(' '), QLatin1Char('_')));
    };
    // The words of complete -a, which fish reads as a command line does: backslashes doubled.
    const auto arguments = [](const QStringList &items) {
        // Fish undoes the escapes twice: once when it reads the quoted string in the file, once
        // when it expands the words of -a. So a\b is first made a\\b and then quoted as 'a\\\\b'.
        QStringList q;
        for (const QString &i : items)
            q << QString(i).replace(QLatin1String("\\"), QLatin1String("\\\\"));
        return fishQuoted(q.join(QLatin1Char(' ')));
    };
    // Each item has its own quotes, so each becomes one element of the list variable. Here the
    // text is read only once, and fishQuoted's escapes are enough.
    const auto quotedList = [](const QStringList &items) {
        QStringList q;
        for (const QString &i : items)
            q << fishQuoted(i);
        return q.join(QLatin1Char(' '));
    };
    QString text = QStringLiteral("# fish ") + QLatin1String(kHeader);
    text += QStringLiteral("set -g __quorvelctl_commands %1\n").arg(m.commands.join(QLatin1Char(' ')));
    for (auto it = m.words.begin(); it != m.words.end(); ++it)
        text += QStringLiteral("set -g %1 %2\n").arg(var(QStringLiteral("words"), it.key()), quotedList(it.value()));
    // Options with free text are included too: the state function must skip the word after any of
    // them, or it would count a value as a positional argument.
    QStringList valued;
    for (auto it = m.values.begin(); it != m.values.end(); ++it)
        valued << it.key();
    text += QStringLiteral("set -g __quorvelctl_valued %1\n").arg(valued.join(QLatin1Char(' ')));
    // commandline -opc leaves out the word being typed, so only finished words are counted. The
    // state is printed one item a line, which keeps "settings show" a single element. "quorvelctl
    // settings show " gives that key, 0 and 0; a finished argument after it makes the first number
    // 1. The plain "complete -f" turns file names off for the whole command, so rules that want
    // files must ask for them with -F.
    text += QStringLiteral(R"FISH(
# The key of the command line before the cursor ("settings show", "render", ...), how many
# positional arguments follow its word, and 1 while an option waits for its value (else 0).
function __quorvelctl_state
    set -l tokens (commandline -opc)
    set -l command $tokens[2]
    set -l key $command
    set -l positional 0
    set -l at 0
    set -l i 3
    while test $i -le (count $tokens)
        set -l word $tokens[$i]
        if string match -q -- '-*' $word
            if not string match -q -- '*=*' $word; and contains -- $word $__quorvelctl_valued
                set i (math $i + 1)
                if test $i -gt (count $tokens)
                    printf '%s\n' $key (math $positional - $at) 1
                    return
                end
            end
        else
            set positional (math $positional + 1)
            set -l words __quorvelctl_words_$command
            if test $positional -eq 1; and set -q $words; and contains -- $word $$words
                set key "$command $word"
                set at 1
            end
        end
        set i (math $i + 1)
    end
    printf '%s\n' $key (math $positional - $at) 0
end

# True when the key of the command line is $argv[1]; with $argv[2], also when no option waits
# for its value and that many positional arguments follow the key's word.
function __quorvelctl_at
    set -l state (__quorvelctl_state)
    test "$state[1]" = $argv[1]; or return 1
    test (count $argv) -lt 2; and return 0
    test $state[3] -eq 0; and test $state[2] -eq $argv[2]
end

# The zones of 'quorvelctl zones': key names (second column) and IANA names (fifth).
function __quorvelctl_zones
    set -l program (commandline -opc)[1]
    command $program zones 2>/dev/null | string split -f2,5 \t | sort -u
end

complete -c quorvelctl -f
complete -c quorvelctl -n "test (count (commandline -opc)) -eq 1" -l help -d 'print the usage'
complete -c quorvelctl -n "test (count (commandline -opc)) -eq 1" -l version -d 'print the version'
)FISH");
    // A token count of 1 means that only the program's name is complete, so commands are offered
    // for the first argument alone.
    for (const QString &c : m.commands)
        text += QStringLiteral("complete -c quorvelctl -n \"test (count (commandline -opc)) -eq 1\" -a %1 -d %2\n")
                    .arg(c, fishQuoted(m.summaries.value(c)));
    // The dollar sign is inside single quotes, so the variable is expanded when completing and not
    // when the file is loaded. Once a word is accepted the key becomes "command word", and this
    // rule no longer applies.
    for (auto it = m.words.begin(); it != m.words.end(); ++it)
        text += QStringLiteral("complete -c quorvelctl -n \"__quorvelctl_at %1 0\" -a '$%2'\n")
                    .arg(it.key(), var(QStringLiteral("words"), it.key()));
    // These conditions give no argument count, so options are offered after any number of
    // positional arguments.
    for (auto it = m.options.begin(); it != m.options.end(); ++it) {
        for (const QString &option : it.value()) {
            // The quotes around the key keep "settings show" one argument of __quorvelctl_at. The
            // -l switch wants the name without its dashes, so --help is passed as help.
            QString line = QStringLiteral("complete -c quorvelctl -n \"__quorvelctl_at '%1'\" -l %2").arg(it.key(), option.mid(2));
            // An option missing from the values is a plain flag: its line gets no -r or -x, and
            // fish expects no value after it.
            const auto value = m.values.constFind(option);
            if (value != m.values.constEnd()) {
                // -x means that a value is required and no files are offered; -r -F requires one
                // and brings files back. The zones are a quoted command substitution, so the
                // program is run when completing, not when the file is loaded.
                switch (value->kind) {
                case OptionValue::File: line += QStringLiteral(" -r -F"); break;
                case OptionValue::Zone: line += QStringLiteral(" -x -a '(__quorvelctl_zones)'"); break;
                case OptionValue::Choices: line += QStringLiteral(" -x -a %1").arg(arguments(value->choices)); break;
                case OptionValue::Text: line += QStringLiteral(" -x"); break;
                }
            }
            text += line + QLatin1Char('\n');
        }
    }
    // The 0 limits the list to the first argument after the key, and makes the condition fail
    // while an option still waits for its value.
    for (auto it = m.choices.begin(); it != m.choices.end(); ++it)
        text += QStringLiteral("complete -c quorvelctl -n \"__quorvelctl_at '%1' 0\" -a %2\n")
                    .arg(it.key(), arguments(it.value()));
    // -F is needed because of the "complete -f" above, which would otherwise keep file names out
    // here as well.
    for (const QString &key : m.fileArguments)
        text += QStringLiteral("complete -c quorvelctl -n \"__quorvelctl_at '%1' 0\" -F\n").arg(key);
    return text;
}

} // namespace quorvel::cli::completion
