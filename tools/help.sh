# Sourced by the tools' scripts before they do anything else.

# answer_help SCRIPT ARGUMENT...: with -h or --help first among the
# arguments, prints the script's header comment (its usage, arguments and
# variables) and ends the script with status 0.
answer_help() {
  local script=$1
  shift
  case "${1:-}" in
    -h | --help)
      sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$script"
      exit 0
      ;;
  esac
}
