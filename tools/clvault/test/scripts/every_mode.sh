# Shared by the script tests (sourced): runs clvault in every mode over a
# folder of units, so that two runs can be compared file by file.
#   every_mode_names <folder of units>
#     sets `names` (the units of the folder) and `list` (those among names
#     that no file answers, "ghost" and "missing", whose messages must stay
#     at their place); 1 when the folder holds no unit
#   every_mode <folder> <clvault> <option> <folder of units>
#     writes into <folder>: project/ (environment update, -a -e, -d -e, -d),
#     documented-env/ (the documentation files of -d -e, with subclasses),
#     plain/ (-a over the list), restored/ (-u -e, then -h in headers/) and
#     one <mode>.out per run with its console output and status
every_mode_names() {
    names=$(cd "$1" && for h in *.h; do [ -f "${h%.h}.cpp" ] && echo "${h%.h}"; done)
    [ -n "$names" ] || return 1
    list="ghost $(echo $names | awk '{ for (i = 1; i <= NF; i++) { print $i; if (i == 2) print "missing" } }')"
}

every_mode() {
    local folder=$1 program=$2 option=$3 units=$4 back
    back=$(pwd)
    mkdir -p "$folder/project" "$folder/restored"
    # The environment's times come from the sources' times, kept by the copy.
    cp -p "$units"/*.h "$units"/*.cpp "$folder/project/"
    cd "$folder/project" || exit 1
    printf '%s\n' $names >proj.env
    "$program" $option proj >../update.out; echo "status $?" >>../update.out
    # An update that stops at the unit without files puts the file back.
    printf '%s\n' ${list#ghost } >stops.env
    "$program" $option stops >../update-stops.out; echo "status $?" >>../update-stops.out
    "$program" $option -a -e proj >../archive-env.out; echo "status $?" >>../archive-env.out
    "$program" $option -d -e proj >../document-env.out; echo "status $?" >>../document-env.out
    # The runs without the environment write these files again.
    mkdir ../documented-env && cp ./*.doc ../documented-env/
    "$program" $option -d $list >../document.out; echo "status $?" >>../document.out
    "$program" $option -d -m $list >../document-members.out; echo "status $?" >>../document-members.out
    mkdir ../plain && cp -p ./*.h ./*.cpp ../plain/
    (cd ../plain && "$program" $option -a $list >../archive.out; echo "status $?" >>../archive.out)
    cp proj.env ./*.arc ../restored/
    cd ../restored || exit 1
    "$program" $option -u -e proj >../unarchive-env.out; echo "status $?" >>../unarchive-env.out
    # Restored once more over the files already there.
    "$program" $option -u -e proj >../unarchive-again.out; echo "status $?" >>../unarchive-again.out
    mkdir headers && cp ./*.arc headers/ && cd headers || exit 1
    "$program" $option -h $list >../../header.out; echo "status $?" >>../../header.out
    cd "$back" || exit 1
}
