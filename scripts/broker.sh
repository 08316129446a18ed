# Starts a private AMQP broker on 127.0.0.1 for the tests and the demo; sourced by the
# scripts. Exports QARVEL_TEST_AMQP_HOST/PORT (guest/guest on loopback only).
qarvel_broker_port=${QARVEL_TEST_AMQP_PORT:-5679}
qarvel_broker_node=qarveltest@localhost

qarvel_broker_start() {
  if ! command -v rabbitmq-server >/dev/null 2>&1; then
    echo "rabbitmq-server is missing: AMQP tests will fail" >&2
    return 1
  fi
  if rabbitmqctl -n "$qarvel_broker_node" -q ping >/dev/null 2>&1; then
    qarvel_broker_export
    return 0
  fi
  qarvel_broker_dir=$(mktemp -d /tmp/qarvel-broker.XXXXXX)
  # The server drops to the rabbitmq user: its files must be writable by it.
  chmod 777 "$qarvel_broker_dir"
  echo '[].' > "$qarvel_broker_dir/enabled_plugins"
  printf 'listeners.tcp.default = 127.0.0.1:%s\nloopback_users = none\n' "$qarvel_broker_port" \
    > "$qarvel_broker_dir/rabbitmq.conf"
  chmod 666 "$qarvel_broker_dir"/*
  (
    export RABBITMQ_NODENAME=$qarvel_broker_node RABBITMQ_NODE_IP_ADDRESS=127.0.0.1 \
      RABBITMQ_NODE_PORT=$qarvel_broker_port RABBITMQ_DIST_PORT=$((qarvel_broker_port + 20000)) \
      RABBITMQ_MNESIA_BASE=$qarvel_broker_dir/mnesia RABBITMQ_LOG_BASE=$qarvel_broker_dir/log \
      RABBITMQ_ENABLED_PLUGINS_FILE=$qarvel_broker_dir/enabled_plugins \
      RABBITMQ_CONFIG_FILE=$qarvel_broker_dir/rabbitmq ERL_EPMD_ADDRESS=127.0.0.1 \
      RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
    nohup rabbitmq-server > "$qarvel_broker_dir/server.out" 2>&1 &
  )
}

qarvel_broker_wait() {
  local i
  for i in $(seq 1 90); do
    if rabbitmqctl -n "$qarvel_broker_node" -q ping >/dev/null 2>&1; then
      qarvel_broker_export
      return 0
    fi
    sleep 1
  done
  echo "The AMQP broker did not start; see ${qarvel_broker_dir:-?}/server.out" >&2
  return 1
}

qarvel_broker_export() {
  export QARVEL_TEST_AMQP_HOST=127.0.0.1
  export QARVEL_TEST_AMQP_PORT=$qarvel_broker_port
}

qarvel_broker_stop() {
  rabbitmqctl -n "$qarvel_broker_node" -q stop >/dev/null 2>&1 || true
}
