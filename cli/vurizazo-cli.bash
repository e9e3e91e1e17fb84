# bash completion for vurizazo-cli: the calendar subcommand and its options
# (--ics among them), the options, and file names after --batch. Uses bash's
# own compgen only.

_vurizazo_cli() {
    local cur prev word i calendar=""
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=""
    [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD - 1]}

    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        [ "$word" = calendar ] && calendar=1
    done

    case $prev in
        --batch)
            # A file, or - for standard input.
            COMPREPLY=($(compgen -f -- "$cur") $(compgen -W "-" -- "$cur"))
            compopt -o filenames 2>/dev/null
            return 0
            ;;
        --name | --raw)
            return 0
            ;;
    esac

    if [ -n "$calendar" ]; then
        COMPREPLY=($(compgen -W "--json --csv --ics --ics-days --help" -- "$cur"))
        return 0
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--name --json --csv --batch --raw --help --version" -- "$cur"))
    else
        COMPREPLY=($(compgen -W "calendar" -- "$cur"))
    fi
    return 0
}
complete -F _vurizazo_cli vurizazo-cli
