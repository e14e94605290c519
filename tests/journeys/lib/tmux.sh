# Shared by the journeys: a private tmux server and the ways to read its
# screen. The sourcing script sets T (the tmux command with its socket) and
# PANE before it calls these.

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    $T capture-pane -t $PANE -p 2>/dev/null
    $T kill-server 2>/dev/null
    exit 1
}

screen() { $T capture-pane -t $PANE -p; }

wait_for() {  # text [seconds]
    local limit=$(( ${2:-10} * 10 ))
    for ((i = 0; i < limit; i++)); do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "\"$1\" did not appear"
}

wait_gone() {  # text [seconds]
    local limit=$(( ${2:-10} * 10 ))
    for ((i = 0; i < limit; i++)); do
        if ! screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "\"$1\" did not go away"
}
